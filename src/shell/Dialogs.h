#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QFileDialog;
class QSettings;
class QWidget;

// Every alert, file panel and browser opening of the program goes through here, so
// that tests can answer them.
class Dialogs {
public:
    struct Alert {
        // A problem or a question shows the warning sign; news of something done, the
        // information sign.
        enum class Kind { Warning, Information };

        QString message;
        QString informativeText;
        QStringList buttons;  // in order; the first is the default
        // The button Esc and the window's close button press; -1 for the second one (the
        // first when there is only one). A question whose second answer throws work away
        // names a safer one.
        int escape = -1;
        Kind kind = Kind::Warning;
    };

    // A list to pick one row of, such as the backups of a ledger.
    struct RowChoice {
        QString title;
        QString message;
        QStringList headers;
        QList<QStringList> rows;
        QList<bool> enabled;  // per row; rows without an entry can be picked
        QString acceptButton;
    };

    // A save panel with a choice of file types (the export panel's "ExportView"): the
    // name's extension follows the type chosen, and the question whether to replace a file
    // asks about the name with its extension.
    struct FileType {
        QString title;  // "CSV 檔案"
        QString suffix;  // "csv"
    };
    struct SavePanel {
        QString caption;
        QString proposedName;  // without an extension
        QList<FileType> types;
        int type = 0;  // chosen when the panel opens
    };
    struct SaveChoice {
        QString path;
        int type = 0;  // the type chosen when the panel closed
    };

    virtual ~Dialogs() = default;
    // Returns the index of the button pressed.
    virtual int alert(QWidget* parent, const Alert& alert) = 0;
    // Returns the row picked, or -1 when the user cancelled.
    virtual int chooseRow(QWidget* parent, const RowChoice& choice) = 0;
    // Each returns the chosen path, or an empty text when the user cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& suggestedPath,
                             const QString& filter) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& caption) = 0;
    // Several files at once; none when the user cancelled. Without a panel of its own,
    // openFile() asks for one.
    virtual QStringList openFiles(QWidget* parent, const QString& caption, const QString& filter);
    // Opens the address in the default browser. When no browser can be started, an alert
    // over the active window says so and shows the address.
    virtual void openUrl(const QUrl& url);
    // Hands the address to the desktop; false when no browser could be started.
    virtual bool startBrowser(const QUrl& url);
    // Nothing when the user cancelled. Without its own panel, saveFile() asks, and the
    // path's extension tells the type.
    virtual std::optional<SaveChoice> saveFileOfType(QWidget* parent, const SavePanel& panel);
    // The type a saved file's name asks for: `chosen` when its extension is that type's or
    // none of the types', otherwise the first type with that extension.
    static int typeOfPath(const QList<FileType>& types, const QString& path, int chosen);
    // Moves a file to the desktop's trash; false when there is none or the move failed.
    virtual bool moveToTrash(const QString& path);
};

// Message boxes, the platform's file panels and the default browser. The file panels open
// in the folder used last (kept in `settings` under PrefKey::LastFolder), or in the home
// folder when there is none or it is gone, never in the folder the program was started
// from. Qt's own panel writes its dates in Traditional Chinese.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QSettings* settings = nullptr) : m_settings(settings) {}

    int alert(QWidget* parent, const Alert& alert) override;
    int chooseRow(QWidget* parent, const RowChoice& choice) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& filter) override;
    QStringList openFiles(QWidget* parent, const QString& caption, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& suggestedPath,
                     const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& caption) override;
    std::optional<SaveChoice> saveFileOfType(QWidget* parent, const SavePanel& panel) override;

private:
    QString startFolder() const;
    // Shows the panel; the paths chosen, or none when the user cancelled. The folder of
    // the choice is the one the next panel opens in.
    QStringList run(QFileDialog& dialog);

    QSettings* m_settings;
};
