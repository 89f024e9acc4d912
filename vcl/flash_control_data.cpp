/*
 * Converts the Flash control's stored state between bytes and FlashControlData. parse walks the
 * bytes with a bounds-checked Reader. It checks the signature, version and extent, then reads
 * exactly value_count typed values, and returns an error text for the first problem instead of
 * throwing. serialize writes the same layout back with put16 and put32, so bytes that parse also
 * serialize back unchanged. initial builds the default state from the same value kinds.
 */
#include "vcl/flash_control_data.h"

#include <QtEndian>

namespace vcl {

namespace {

constexpr char signature[] = { 0x67, 0x55, 0x66, 0x55 };
constexpr quint32 format_version = 0x900;
constexpr quint16 text_type = 8;
constexpr quint16 object_type = 13;
constexpr int object_size = 16;
// Stored texts are short settings; anything longer is damage.
constexpr quint32 longest_text_bytes = 4096;

// A read either takes exactly the bytes it returns or returns nullopt and leaves the position
// alone, so a short buffer is reported, not read past.
class Reader {
public:
    explicit Reader(QByteArray const& bytes)
        : m_bytes(bytes)
    {
    }
    qsizetype left() const { return m_bytes.size() - m_at; }
    std::optional<quint16> u16()
    {
        if (left() < 2)
            return std::nullopt;
        auto const value = qFromLittleEndian<quint16>(m_bytes.constData() + m_at);
        m_at += 2;
        return value;
    }
    std::optional<quint32> u32()
    {
        if (left() < 4)
            return std::nullopt;
        auto const value = qFromLittleEndian<quint32>(m_bytes.constData() + m_at);
        m_at += 4;
        return value;
    }
    std::optional<QByteArray> bytes(qsizetype count)
    {
        // A negative count is refused as well as one longer than what is left.
        if (count < 0 || left() < count)
            return std::nullopt;
        QByteArray const part = m_bytes.mid(m_at, count);
        m_at += count;
        return part;
    }

private:
    // References the caller's bytes, so a Reader must not outlive them.
    QByteArray const& m_bytes;
    qsizetype m_at = 0;
};

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

FlashStoredValue stored_text(QString value)
{
    return { FlashStoredValue::Kind::Text, std::move(value), {} };
}

FlashStoredValue no_text()
{
    return { FlashStoredValue::Kind::NoText, {}, {} };
}

}

FlashControlData FlashControlData::initial()
{
    auto const empty = stored_text(QString());
    // Holds 24 values, matching value_count. Entries 0, 3, 6 and 11 are the places the header
    // names for movie, window mode, quality and scale mode. Entry 17 is a zero-filled 16-byte
    // object.
    return { QSize(14155, 11721),
             { empty,                    no_text(),        no_text(),    stored_text(QStringLiteral("Window")),
               stored_text(QStringLiteral("-1")), stored_text(QStringLiteral("-1")), stored_text(QStringLiteral("High")), empty,
               stored_text(QStringLiteral("-1")), no_text(),        empty,        stored_text(QStringLiteral("ShowAll")),
               stored_text(QStringLiteral("0")),  stored_text(QStringLiteral("0")),  empty,        no_text(),
               empty,                    { FlashStoredValue::Kind::Object, {}, QByteArray(object_size, '\0') },
               stored_text(QStringLiteral("1")),  stored_text(QStringLiteral("0")),  no_text(),    stored_text(QStringLiteral("0")),
               stored_text(QStringLiteral("all")), stored_text(QStringLiteral("false")) } };
}

std::variant<FlashControlData, QString> FlashControlData::parse(QByteArray const& bytes)
{
    Reader in(bytes);
    auto const head = in.bytes(4);
    if (!head || *head != QByteArray(signature, 4))
        return QStringLiteral("wrong signature");
    auto const version = in.u32();
    if (!version || *version != format_version)
        return QStringLiteral("unknown format version");
    auto const width = in.u32();
    auto const height = in.u32();
    // Values above 0x7FFFFFFF are refused, so the int conversions below never turn negative.
    if (!width || !height || *width == 0 || *height == 0 || *width > 0x7FFFFFFF || *height > 0x7FFFFFFF)
        return QStringLiteral("invalid extent");
    FlashControlData data { QSize(int(*width), int(*height)), {} };
    for (int index = 0; index < value_count; ++index) {
        auto const type = in.u16();
        if (!type)
            return QStringLiteral("value %1 is cut off").arg(index + 1);
        if (*type == object_type) {
            auto const object = in.bytes(object_size);
            if (!object)
                return QStringLiteral("value %1 is cut off").arg(index + 1);
            data.values.push_back({ FlashStoredValue::Kind::Object, {}, *object });
            continue;
        }
        if (*type != text_type)
            return QStringLiteral("value %1 has unknown type %2").arg(index + 1).arg(*type);
        auto const count = in.u32();
        if (!count)
            return QStringLiteral("value %1 is cut off").arg(index + 1);
        // A count of 0 is a missing text. An empty text differs from it: it is stored with count
        // 2, just the NUL.
        if (*count == 0) {
            data.values.push_back(no_text());
            continue;
        }
        // The count covers the UTF-16 units plus the NUL, so it must be even. For example, 6 bytes
        // hold two characters and the terminator.
        if (*count % 2 != 0 || *count > longest_text_bytes)
            return QStringLiteral("value %1 has an invalid length").arg(index + 1);
        auto const raw = in.bytes(qsizetype(*count));
        if (!raw)
            return QStringLiteral("value %1 is cut off").arg(index + 1);
        if (raw->at(raw->size() - 1) != '\0' || raw->at(raw->size() - 2) != '\0')
            return QStringLiteral("value %1 lacks its terminating NUL").arg(index + 1);
        // Drops the terminator: size / 2 - 1 units, so a 6-byte value gives 2.
        QString const value = QString::fromUtf16(reinterpret_cast<char16_t const*>(raw->constData()), raw->size() / 2 - 1);
        // An embedded NUL is refused, so every accepted text, once serialized, reads back the
        // same.
        if (value.contains(QChar(u'\0')))
            return QStringLiteral("value %1 holds a NUL").arg(index + 1);
        data.values.push_back(stored_text(value));
    }
    // Exactly value_count values must fill the data, and any trailing byte is an error.
    if (in.left() != 0)
        return QStringLiteral("%1 bytes after the last value").arg(in.left());
    return data;
}

QByteArray FlashControlData::serialize() const
{
    QByteArray out(signature, 4);
    put32(out, format_version);
    put32(out, quint32(extent.width()));
    put32(out, quint32(extent.height()));
    for (FlashStoredValue const& value : values) {
        switch (value.kind) {
        case FlashStoredValue::Kind::NoText:
            put16(out, text_type);
            put32(out, 0);
            break;
        case FlashStoredValue::Kind::Text:
            put16(out, text_type);
            // The count includes the NUL: a 2-character text writes 6.
            put32(out, quint32(value.text.size() + 1) * 2);
            for (QChar c : value.text)
                put16(out, c.unicode());
            put16(out, 0);
            break;
        case FlashStoredValue::Kind::Object:
            put16(out, object_type);
            // Pads a shorter object with zeros and cuts a longer one, so the 16-byte record parse
            // expects is always written.
            out.append(value.object.leftJustified(object_size, '\0', true));
            break;
        }
    }
    return out;
}

}
