#pragma once
// Bitmaps as the QPainter backend paints them: wrapped without copying when drawn as they are,
// otherwise copied once with the colour transform applied to every pixel and, for clipped
// bitmap fills, their edge pixels repeated outward (so a tiling texture brush behaves as if the
// bitmap's edges extended for ever). Copies live until they go unused for a while.

#include "flash/render/bitmap.h"
#include "flash/swf/geometry.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <map>
#include <tuple>

namespace flash::render {

struct EdgePadding {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };

    bool none() const { return !left && !top && !right && !bottom; }
    friend auto operator<=>(EdgePadding const&, EdgePadding const&) = default;
};

class BitmapCache {
public:
    QImage image(Bitmap const&, ColorTransform const&, EdgePadding const& = {});
    // Counts frames; copies unused for a number of them are dropped.
    void end_frame();
    std::size_t size() const { return m_entries.size(); }

private:
    struct Key {
        std::uint64_t serial;
        std::array<std::int16_t, 8> transform;
        EdgePadding padding;
        friend auto operator<=>(Key const&, Key const&) = default;
    };
    struct Entry {
        QImage image;
        std::uint64_t last_used;
    };
    std::map<Key, Entry> m_entries;
    std::uint64_t m_frame { 0 };
    std::int64_t m_bytes { 0 };
};

}
