#include "InfoTab.h"

#include "ui_InfoTab.h"

InfoTab::InfoTab(QWidget* parent) : PaneWidget(parent)
{
    connect(ui().MainNote_Note->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_settingNote)
            emit noteEdited(ui().MainNote_Note->toPlainText());
    });
}

InfoTab::~InfoTab() = default;

void InfoTab::setNote(const QString& note)
{
    m_settingNote = true;
    ui().MainNote_Note->setPlainText(note);
    m_settingNote = false;
}

void InfoTab::showInfo(const QString& info)
{
    ui().MainNote_Info->setPlainText(info);
}
