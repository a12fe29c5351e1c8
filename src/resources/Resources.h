#pragma once

#include <QImage>
#include <QString>

// The resource catalogue: every text and picture the program shows is a file
// in the resource folder (<folder of the executable>/../Resources), looked up
// by its item name.
namespace Resources {

// The picture item of that name ("card10C", "cardKS_80", "cardBack_red_110",
// "placeholderBlank_60", "stackFullMarker_80", "cardMask_110", ...), with its
// mask applied where the item has one. A null image while the file is
// missing; it is looked for again at the next call.
QImage Picture(const QString& name);

// The text item of that name ("RulesFreeCell", help topics, ...): the whole
// text with its <b>…</b> markup; empty when the file is missing.
QString Text(const QString& name);

// The folder the items are read from.
QString ResourceFolder();

} // namespace Resources
