/*
 * Puts the program's questions to the user through Qt's own message box, file panels and desktop
 * services. The alert builds its box from plain titles and hands back a position in that list, so
 * callers compare numbers and never touch a button; the other methods pass straight on to one Qt
 * call each. Nothing is kept between calls.
 */
#include "Dialogs.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

int QtDialogs::alert(QWidget* parent, const Alert& alert)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(alert.message);
    box.setInformativeText(alert.informativeText);
    QList<QAbstractButton*> buttons;
    // An alert without titles gets the single button 好, so buttons is never empty below and
    // front() always has something to return.
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("好")} : alert.buttons;
    for (const QString& title : titles) {
        // Roles only decide placement; the answer is the button's position.
        QPushButton* button = box.addButton(title, QMessageBox::ActionRole);
        buttons.append(button);
    }
    // Message boxes size themselves to the shortest line; a sentence or two of Chinese
    // reads better in a box of some width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(420, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    // Esc and the close box answer with the second title: for {刪除, 取消} that is 1. With a single
    // title they press that one.
    box.setEscapeButton(buttons.size() > 1 ? buttons.at(1) : buttons.front());
    box.exec();
    const auto pressed = buttons.indexOf(box.clickedButton());
    // When no listed button was clicked the answer is the same as for Esc, so callers never see
    // -1.
    return pressed < 0 ? (buttons.size() > 1 ? 1 : 0) : int(pressed);
}

QString QtDialogs::openFile(QWidget* parent, const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString QtDialogs::saveFile(QWidget* parent, const QString& caption, const QString& suggestedPath,
                            const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter);
}

QString QtDialogs::chooseFolder(QWidget* parent, const QString& caption)
{
    return QFileDialog::getExistingDirectory(parent, caption);
}

void QtDialogs::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}
