#pragma once

#include <QSqlError>
#include <QString>

#include <array>

// The store's few calls on the file system that Qt does not make plainly:
// which file a path names, whether the process may use it, writing a file or
// a folder's list of names through to the disk, and the system's failures
// named as SQLite names its own, so that the store acts on both alike.
namespace FileSystemCalls {

// The file a path names (a symbolic link followed), by device and inode;
// both 0 when nothing is there.
using FileId = std::array<quint64, 2>;
FileId IdOf(const QString& path);

// Whether this process may read (R_OK), search (X_OK) or write (W_OK) path
// now, as the file system says, without opening anything.
bool Permits(const QString& path, int mode);

// Where a path leads: the path itself, or, through every symbolic link in a
// chain of them, the place the last one names (which may not exist). A
// chain that loops, or runs past the system's limit, leads to the last link
// read.
QString Leads(const QString& path);

// The permission bits of the file a path names (a symbolic link followed);
// -1 when nothing is there.
int ModeOf(const QString& path);

// Writes what the system holds of a file, or of a folder's list of names,
// to the disk; false when it could not.
bool Sync(const QString& path, bool folder = false);

// The system's failure `error` (an errno) in what, as SQLite would report
// it: read-only for a file or folder that may not be written, full for a
// full disk, an I/O error otherwise.
QSqlError ErrorOf(int error, const QString& what);

// The changes below run `before` first, when one is set: a test's child
// process kills itself there, to see what a kill at that moment leaves.
void SetBeforeEachChange(void (*before)());

// Gives a file a second name (a hard link), never over another file; the
// errno of a failure, 0 on success.
int Link(const QString& from, const QString& to);
// Renames a file, over whatever has the new name; the errno, or 0.
int Rename(const QString& from, const QString& to);
// Copies the file at from to a new file at to, made for it (never over
// another) and written through to the disk; the errno, or 0. Nothing is
// left at to after a failure.
int Copy(const QString& from, const QString& to);
// Makes an empty file at path with exactly the permission bits mode (the
// umask does not narrow or widen them), never over another file or through a
// link; mode -1 makes it as the umask gives. The errno, or 0.
int MakeEmpty(const QString& path, int mode);
// Removes a file; true when nothing is at path any more.
bool Remove(const QString& path);

} // namespace FileSystemCalls
