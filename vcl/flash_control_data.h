#pragma once
// The persisted state of the Shockwave Flash control, as a window's design stores it.
//
//   offset 0   4 bytes   67 55 66 55
//   offset 4   4 bytes   0x900
//   offset 8   4 bytes   extent width, 0.01 mm
//   offset 12  4 bytes   extent height, 0.01 mm
//   offset 16  24 stored values, each a 16-bit type code and its data:
//              type 8: a text, a 32-bit byte count with the 2-byte NUL (0: no text), UTF-16, NUL
//              type 13: an object, 16 bytes
// All numbers are little-endian.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace vcl {

struct FlashStoredValue {
    enum class Kind { NoText, Text, Object };
    Kind kind = Kind::NoText;
    QString text;
    QByteArray object;   // 16 bytes

    bool operator==(FlashStoredValue const&) const = default;
};

struct FlashControlData {
    static constexpr int value_count = 24;
    // The places, among the stored values, of the settings the values themselves name.
    static constexpr int movie_value = 0;
    static constexpr int window_mode_value = 3;
    static constexpr int quality_value = 6;
    static constexpr int scale_mode_value = 11;

    QSize extent;   // 0.01 mm
    std::vector<FlashStoredValue> values;

    // The state a new control starts with: no movie, "Window", "High", "ShowAll".
    static FlashControlData initial();
    // Reads the bytes, checking every length against what is left; a text saying what is
    // wrong when they are not a well-formed state.
    static std::variant<FlashControlData, QString> parse(QByteArray const&);
    QByteArray serialize() const;

    QString text(int index) const { return values.at(std::size_t(index)).text; }

    bool operator==(FlashControlData const&) const = default;
};

}
