#pragma once

#include <QtGlobal>

class QFile;

// The bytes of an open regular file, mapped read-only for one pass from start to end.
// Nothing is copied: the reader works on the system's own cached pages, and the pages it
// has passed leave the program's memory again (see passed()), so a file of hundreds of
// megabytes never sits in memory beside what is made of it.
//
// A mapped file that shrinks while it is read would end the program at the first byte
// past its new end. Here those bytes read as zeros instead (which no property list holds),
// and cut() says that it happened.
class MappedFile final {
public:
    // The first `size` bytes of `file`, which must be open on a regular file of at least
    // that size. isNull() when the system refuses, or when no guard against a shrinking file
    // can be set up: the caller then reads the file instead.
    MappedFile(const QFile& file, qint64 size);
    ~MappedFile();
    Q_DISABLE_COPY_MOVE(MappedFile)

    bool isNull() const { return !m_data; }
    const char* data() const { return m_data; }
    qint64 size() const { return m_size; }

    // The reader has come to `at`: what lies before it is given back (it is read again from
    // the file should it be looked at once more), and what follows is read ahead.
    void passed(const char* at)
    {
        if (at - m_data >= m_next)
            advance(at - m_data);
    }

    // Whether the file was cut short under the mapping, so that part of it read as zeros.
    bool cut() const;

private:
    void advance(qint64 offset);

    char* m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_length = 0;  // of the mapping: whole pages
    qint64 m_released = 0;  // everything before this has been given back
    qint64 m_readAhead = 0;  // everything before this has been read ahead
    qint64 m_next = 0;  // where passed() next does something
    int m_slot = -1;  // in the table the guard looks up
};
