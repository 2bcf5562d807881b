// The lock password asked for at start-up.
#include "app/MyController.h"

#include "app/preferences.h"

#include <QSettings>

void MyController::applicationWillFinishLaunching()
{
    // The ledger was held back in awakeFromNib; the password panel opens it.
    if (m_services.settings->contains(PrefKey::LockPassword))
        openingSequence();
}
