/*
 * Keeps one checkable button per segment in an exclusive button group, with the segment's index as
 * the button's id. The selection is not stored apart: it is read from and written to the group,
 * whose click signal is passed on as segmentSelected.
 */
#include "SegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::segmentSelected);
}

void SegmentedControl::setSegments(const QStringList& segments)
{
    // Read before the buttons go, because the group forgets its checked button with them.
    const int selected = selectedSegment();
    for (QAbstractButton* button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    m_segments = segments;
    for (int i = 0; i < segments.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(segments.at(i));
        button->setCheckable(true);
        button->setAutoRaise(false);
        m_group->addButton(button, i);
        layout()->addWidget(button);
    }
    // No checked button reads as -1, as on the first call, and then segment 0 is selected.
    setSelectedSegment(selected < 0 ? 0 : selected);
}

int SegmentedControl::selectedSegment() const
{
    return m_group->checkedId();
}

void SegmentedControl::setSelectedSegment(int segment)
{
    if (QAbstractButton* button = m_group->button(segment))
        button->setChecked(true);
}
