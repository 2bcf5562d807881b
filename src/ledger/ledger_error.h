#pragma once

#include <QString>

// What went wrong with a file of the ledger folder, as codes the interface puts into
// words. The English text that comes with a code is a detail for a log or a tooltip.

namespace Plist {
enum class ReadError;
}

// Why a ledger file or the invoice list could not be read.
enum class LedgerError {
    None,
    // The property-list reader refused the file (see Plist::ReadError).
    CannotOpen,
    NotAFile,
    TooLarge,
    NotUtf8,
    Empty,
    Malformed,
    NotAPropertyList,
    BadValue,
    Forbidden,
    TooDeep,
    // A property list, but not of the kind the file should hold.
    NotALedger,  // the root is not a dictionary
    NotAnInvoiceList,  // the root is not an array
    // An encrypted file (see EncryptedFile) that this run cannot open.
    NeedsPassword,  // no lock password was given, so there is no key
    WrongPassword,  // made with another lock password
    Damaged,  // cut short or changed since it was written
};

// Whether the file was refused before it was read (it could not be opened, is no regular
// file or is too large), or is encrypted and could not be opened: it stays where it is, as
// nothing is known to be wrong with it, or only the password can tell (a damaged
// encrypted file may be one a synchronisation tool has not finished writing).
inline bool refusedUnread(LedgerError error)
{
    return error == LedgerError::CannotOpen || error == LedgerError::NotAFile || error == LedgerError::TooLarge
        || error == LedgerError::NeedsPassword || error == LedgerError::WrongPassword || error == LedgerError::Damaged;
}

// The code for a refusal of the property-list reader; None for None.
LedgerError ledgerError(Plist::ReadError error);

// Why a file could not be saved.
struct SaveError {
    enum class Kind {
        None,
        NameOutsideFolder,  // the ledger name does not lead to a file inside the folder
        NameTooLong,  // the file name would be longer than the file system allows
        ChangedOnDisk,  // the file is no longer the one that was read or last written
        CannotWrite,  // the system refused to create, write or replace the file
    };
    Kind kind = Kind::None;
    QString detail;  // in English: the system's reason, or the name that was refused
};
