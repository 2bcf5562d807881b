/*
 * Holds what the user is viewing and announces changes by signals. The setters compare, store,
 * then emit: an equal value stays silent, and a slot that reads back sees the new state.
 */
#include "ViewState.h"

#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"

ViewState::ViewState(const LedgerDocument& document, const Clock& clock, QObject* parent)
    : QObject(parent), m_document(document), m_clock(clock)
{
}

void ViewState::setScope(int position, bool future)
{
    if (position == m_scopePosition && future == m_future)
        return;
    m_scopePosition = position;
    m_future = future;
    emit filterChanged();
}

DateFilter ViewState::filter() const
{
    // Built afresh on each call, so it follows changed scopes and a new day.
    return DateFilter(m_document.dateScopes(), m_scopePosition, m_future, m_clock.now());
}

bool ViewState::widenFilterFor(int day)
{
    const DateFilter shown = filter();
    const int position = shown.hasScope() && !shown.inScope(day) ? 0 : m_scopePosition;
    // The selector moves both ways: with today 100, day 103 turns future on and day 98 turns it
    // off.
    const bool future = day > shown.today();
    if (position == m_scopePosition && future == m_future)
        return false;
    setScope(position, future);
    return true;
}

void ViewState::setChosenAccount(const QString& account)
{
    if (account == m_chosenAccount)
        return;
    m_chosenAccount = account;
    emit chosenAccountChanged();
}

void ViewState::setSearchString(const QString& search)
{
    if (search == m_searchString)
        return;
    m_searchString = search;
    emit searchChanged();
}

void ViewState::setSelectedRecords(const QList<int>& records)
{
    if (records == m_selectedRecords)
        return;
    m_selectedRecords = records;
    emit selectionChanged();
}

void ViewState::handDownloadRows(const QList<DownRow>& rows, std::optional<bool> addable)
{
    // Nothing is stored, so a receiver must already be connected.
    emit downloadRowsHanded(rows, addable);
}
