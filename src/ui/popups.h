#pragma once

#include <QComboBox>

// Selects the item with this title, or none when the pop-up has no such item (a pop-up
// button selecting a title it lacks shows nothing).
inline void selectTitle(QComboBox* popup, const QString& title)
{
    popup->setCurrentIndex(popup->findText(title));
}
