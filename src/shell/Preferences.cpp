/*
 * Carries the preferences between QSettings and a plain struct, and the import layouts between
 * QSettings and text. The flags go through one table that load and store both walk, so a new flag
 * needs a row there to be kept.
 */
#include "Preferences.h"

#include "online/bank_csv.h"

#include <QSettings>

namespace {

// The flags are stored as 0 or 1.
struct FlagKey {
    // A reference, so a row must name a lasting constant, never a temporary.
    const QString& key;
    bool Preferences::*flag;
};
const FlagKey kFlags[] = {
    {PrefKey::CheckAtStartup, &Preferences::checkAtStartup}, {PrefKey::AutoSave, &Preferences::autoSave},
    {PrefKey::AutoClear, &Preferences::autoClear},           {PrefKey::DelAlert, &Preferences::delAlert},
    {PrefKey::ResizeImg, &Preferences::resizeImg},           {PrefKey::SearchScope, &Preferences::searchScope},
};

}  // namespace

Preferences Preferences::load(const QSettings& settings)
{
    Preferences p;
    p.selectTab = settings.value(PrefKey::SelectTab).toString();
    p.selectChart = settings.value(PrefKey::SelectChart, 0).toInt();
    p.rowHeight = settings.value(PrefKey::Rowheight, 0).toInt();
    p.noteListInsertion = settings.value(PrefKey::NoteListInsertion, 0).toInt();
    // Without the check a missing key would read as 0 and switch off flags that default to true,
    // such as autoClear.
    for (const FlagKey& f : kFlags) {
        if (settings.contains(f.key))
            p.*f.flag = settings.value(f.key).toInt() != 0;
    }
    p.wobUsername = settings.value(PrefKey::WobUsername).toString();
    p.dropbox = settings.value(PrefKey::Dropbox).toString();
    return p;
}

void Preferences::store(QSettings& settings) const
{
    // Any other tab, "search" or an empty one for example, is stored as "info".
    const bool knownTab = selectTab == TabId::Edit || selectTab == TabId::Note;
    settings.setValue(PrefKey::SelectTab, knownTab ? selectTab : TabId::Info);
    settings.setValue(PrefKey::SelectChart, selectChart);
    settings.setValue(PrefKey::Rowheight, rowHeight);
    settings.setValue(PrefKey::NoteListInsertion, noteListInsertion);
    for (const FlagKey& f : kFlags)
        settings.setValue(f.key, int(this->*f.flag));
    // The default folder is kept as an absent key, not as an empty string.
    if (dropbox.isEmpty())
        settings.remove(PrefKey::Dropbox);
    else
        settings.setValue(PrefKey::Dropbox, dropbox);
}

QList<BankCsv::Layout> loadCsvLayouts(const QSettings& settings)
{
    return BankCsv::layoutsFromText(settings.value(PrefKey::CsvLayouts).toString());
}

void storeCsvLayouts(QSettings& settings, const QList<BankCsv::Layout>& layouts)
{
    settings.setValue(PrefKey::CsvLayouts, BankCsv::layoutsToText(layouts));
}
