#pragma once

#include <QString>

// After a file was put in place by a rename, its new name is only safe from a power cut
// once the folder that holds it is on disk: this flushes that folder (where the system
// allows it; nothing happens elsewhere).
void syncFolderOf(const QString& path);
