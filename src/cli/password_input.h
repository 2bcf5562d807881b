#pragma once

#include "ledger/LedgerKey.h"

#include <QString>

#include <memory>

// The password of an encrypted ledger, for the command line: typed on the terminal with
// nothing shown, or read from a file descriptor that a script or a password manager
// hands over (its first line). It is never taken from the arguments, which every user
// of the computer can see.
namespace PasswordInput {

// The key of the encrypted file at `path`, made from the password read from `fd` or, when
// `fd` is negative, asked for on the terminal. Nothing, with the reason, when there is no
// password to read or the file's header is not one this program knows; a wrong password
// gives a key that does not open the file.
std::shared_ptr<const LedgerKey> keyFor(const QString& path, int fd, QString* error);

}  // namespace PasswordInput
