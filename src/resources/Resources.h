#pragma once

#include <QImage>
#include <QString>

#include <functional>

// The resource catalogue: every text and picture the program shows is a file
// in the resource folder (<folder of the executable>/../Resources), looked up
// by its item name (resources/ItemNames.h lists them and maps card numbers
// to names).
namespace Resources {

// The picture item of that name ("cardAC", "card10C", "cardKS_80",
// "cardBack_red_110", "placeholderBlank_60", "stackFullMarker_80",
// "cardMask_110", "undoicon", ...).
// - Read from its file at the first call that finds the file; from then on
//   every call returns the same picture (shared, never to be changed), and
//   the file is not read again during the run.
// - A masked item (faces, backs, markers, icons) has its mask item applied
//   once, when it is read (resources/PictureMask.h); it comes as ARGB32
//   premultiplied. Plain items come as stored (masks and placeholders are
//   8-bit grey).
// - A null image while the file is missing or unreadable, and also while a
//   masked item's mask cannot be read: such an item is looked for again at
//   its next call. Nothing is reported. A name that is no item gives a null
//   image and reads nothing.
QImage Picture(const QString& name);

// The picture item for a screen of that device pixel ratio, carrying the
// ratio as its own device pixel ratio, so that it keeps the logical size of
// Picture(name) (60×82, 32×32, …) wherever it is drawn:
// - a ratio of 1 or below: Picture(name) itself;
// - a ratio of 2: the item's "@2x" file (PictureFileName(name, 2)), read,
//   masked (with the "@2x" picture of its mask item) and cached exactly as
//   Picture(name) is at 1;
// - any other ratio (1.25, 1.5, 1.75, 3 …): the "@2x" picture scaled once
//   to the logical size times the ratio (each side rounded) on the screen's
//   own pixel grid (resources/PictureScale.h), and cached; the "@2x"
//   picture itself is not kept for it. Grey pictures stay 8-bit grey.
// While the "@2x" file (or its mask's) is missing or unreadable, the answer
// is Picture(name), which a painter scales up. The catalogue remembers that
// the "@2x" picture could not be had at that ratio and does not look for it
// again there (a label that paints it many times touches no file); it looks
// again at another ratio, and after ClearCache.
QImage Picture(const QString& name, qreal devicePixelRatio);

class OpaqueRows;
// The rows in which a masked picture that Picture(name, ratio) gave at a
// ratio above 1 is opaque (the drawing surface copies those rows as they
// are): found once, at the first call for that picture, and kept beside it
// until the cache is cleared. Null for any other picture: one the catalogue
// did not give (a save-under picture), a plain one, one at ratio 1.
const OpaqueRows* PictureOpaqueRows(const QImage& picture);

// The logical size of a picture: its pixels over its device pixel ratio,
// each side rounded (60×82 for every card picture of the small size, at any
// ratio).
QSize LogicalSize(const QImage& picture);

// The text item of that name ("RulesFreeCell", "HelpStock", ...): the whole
// text of its file, decoded as UTF-8, with its <b>…</b> markup and line ends
// as stored. The file is read at the item's first call only: a file missing
// or unreadable then gives an empty text for the rest of the run. A name
// that is no text item gives an empty text.
QString Text(const QString& name);

// The folder the items are read from (asked again at every read).
QString ResourceFolder();

// --- For tests and benchmarks ----------------------------------------------

// Reads the items from `folder` instead; an empty folder name restores the
// normal resource folder. Does not clear the caches.
void SetResourceFolder(const QString& folder);

// Forgets every cached picture and text, as at the start of a run.
void ClearCache();

// Called with the file name (not the path) at every attempt to read a file
// of the catalogue, whether the file is there or not. Empty: no observer.
using ReadObserver = std::function<void(const QString& fileName)>;
void SetReadObserver(ReadObserver observer);

// The pictures now held in the cache, at every ratio: how many, and their
// bytes in memory.
int CachedPictureCount();
qint64 CachedPictureBytes();

} // namespace Resources
