// libFuzzer target over the saved-game record decoder and its check.
// Built with clang only (see tests/engine/CMakeLists.txt).
#include "engine/SavedGameRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto record = SavedGameRecord::Decode(bytes);
    if (!record)
        return 0;
    if (SavedGameRecord::RecordSize(qint64(record->mCards.mUndoDeck.size()), qint64(record->mUndo.size()))
        != qint64(size))
        std::abort();
    for (int packs : {1, 2, 4, 8}) {
        if (record->Check(packs, 13) && record->Encode() != bytes)
            std::abort();
    }
    return 0;
}
