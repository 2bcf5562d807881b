#pragma once

#include "app/Dialogs.h"

#include <QList>
#include <QQueue>

// Answers alerts and panels from queues and remembers every alert it was shown.
class ScriptedDialogs final : public Dialogs {
public:
    QQueue<int> alertAnswers;  // button index per alert; 0 when the queue is empty
    QQueue<QString> pathAnswers;
    QList<Alert> alerts;
    QList<QUrl> openedUrls;

    int alert(QWidget*, const Alert& alert) override
    {
        alerts.append(alert);
        return alertAnswers.isEmpty() ? 0 : alertAnswers.dequeue();
    }
    QString openFile(QWidget*, const QString&, const QString&) override { return nextPath(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return nextPath(); }
    QString chooseFolder(QWidget*, const QString&) override { return nextPath(); }
    void openUrl(const QUrl& url) override { openedUrls.append(url); }

private:
    QString nextPath() { return pathAnswers.isEmpty() ? QString() : pathAnswers.dequeue(); }
};
