/*
 * Shows an editable note above a hint-sized block of facts and reports the user's changes to the
 * note through noteEdited.
 */
#include "InfoTab.h"

#include "ui_InfoTab.h"

#include <cmath>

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
    // setPlainText fires contentsChanged before it returns, so the flag must be up around the call
    // or loading a note would be announced as an edit.
    m_settingNote = true;
    ui().MainNote_Note->setPlainText(note);
    m_settingNote = false;
}

void InfoTab::showInfo(const QString& info)
{
    ui().MainNote_Info->setPlainText(info);
    // sizeHint depends on this text, so the layout has to ask for it again.
    updateGeometry();
}

QSize InfoTab::sizeHint() const
{
    // Tall enough for the facts without scrolling.
    const QTextEdit* info = ui().MainNote_Info;
    // A document 100.2 high in a view of 120 with a viewport of 116 gives 101 + 4 = 105.
    const int text = int(std::ceil(info->document()->size().height())) + info->height()
                   - info->viewport()->height();  // the frame and the view's margins
    const QMargins margins = layout()->contentsMargins();
    const QSize designed = PaneWidget::sizeHint();
    return {designed.width(), std::max(designed.height(), text + margins.top() + margins.bottom())};
}
