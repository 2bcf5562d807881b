#pragma once

#include "shell/Dialogs.h"

#include <QFile>
#include <QList>
#include <QQueue>
#include <QTemporaryDir>

// Answers alerts and panels from queues and remembers every alert it was shown.
class ScriptedDialogs final : public Dialogs {
public:
    QQueue<int> alertAnswers;  // button index per alert; 0 when the queue is empty
    QQueue<QString> pathAnswers;
    QQueue<QStringList> pathListAnswers;  // per panel of several files; else one from pathAnswers
    QQueue<int> rowAnswers;  // row per list; -1 (cancel) when the queue is empty
    QList<Alert> alerts;
    QList<RowChoice> rowChoices;
    QList<QUrl> openedUrls;  // every address handed to the browser
    bool browserStarts = true;
    // Save panels with a choice of type: the path comes from pathAnswers, the type from
    // here (the panel's own choice when the queue is empty).
    QQueue<int> typeAnswers;
    QList<SavePanel> savePanels;
    // A trash of its own, or none at all.
    bool trashAvailable = true;
    QTemporaryDir trash;
    QStringList trashed;  // the paths moved there

    int alert(QWidget*, const Alert& alert) override
    {
        alerts.append(alert);
        return alertAnswers.isEmpty() ? 0 : alertAnswers.dequeue();
    }
    int chooseRow(QWidget*, const RowChoice& choice) override
    {
        rowChoices.append(choice);
        return rowAnswers.isEmpty() ? -1 : rowAnswers.dequeue();
    }
    QString openFile(QWidget*, const QString&, const QString&) override { return nextPath(); }
    QStringList openFiles(QWidget* parent, const QString& caption, const QString& filter) override
    {
        return pathListAnswers.isEmpty() ? Dialogs::openFiles(parent, caption, filter) : pathListAnswers.dequeue();
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return nextPath(); }
    QString chooseFolder(QWidget*, const QString&) override { return nextPath(); }
    // The browser starts, or, with browserStarts off, there is none.
    bool startBrowser(const QUrl& url) override
    {
        openedUrls.append(url);
        return browserStarts;
    }
    std::optional<SaveChoice> saveFileOfType(QWidget*, const SavePanel& panel) override
    {
        savePanels.append(panel);
        const QString path = nextPath();
        const int type = typeAnswers.isEmpty() ? panel.type : typeAnswers.dequeue();
        if (path.isEmpty())
            return std::nullopt;
        return SaveChoice{path, type};
    }

    bool moveToTrash(const QString& path) override
    {
        if (!trashAvailable || !QFile::rename(path, trash.filePath(QString::number(trashed.size()))))
            return false;
        trashed.append(path);
        return true;
    }

private:
    QString nextPath() { return pathAnswers.isEmpty() ? QString() : pathAnswers.dequeue(); }
};
