#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

// Every alert, file panel and browser opening of the program goes through here, so
// that tests can answer them.
class Dialogs {
public:
    struct Alert {
        QString message;
        QString informativeText;
        QStringList buttons;  // in order; the first is the default
    };

    virtual ~Dialogs() = default;
    // Returns the index of the button pressed.
    virtual int alert(QWidget* parent, const Alert& alert) = 0;
    // Each returns the chosen path, or an empty text when the user cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& suggestedPath,
                             const QString& filter) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& caption) = 0;
    virtual void openUrl(const QUrl& url) = 0;
};

// Message boxes, the platform's file panels and the default browser.
class QtDialogs final : public Dialogs {
public:
    int alert(QWidget* parent, const Alert& alert) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& suggestedPath,
                     const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& caption) override;
    void openUrl(const QUrl& url) override;
};
