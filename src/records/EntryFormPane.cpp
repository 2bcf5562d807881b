/*
 * Builds the form pane through PaneWidget and adds no behaviour of its own.
 */
#include "EntryFormPane.h"

#include "ui_EntryFormPane.h"

EntryFormPane::EntryFormPane(QWidget* parent) : PaneWidget(parent) {}

EntryFormPane::~EntryFormPane() = default;
