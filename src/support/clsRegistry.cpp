#include "support/clsRegistry.h"

#include <QLocale>
#include <QtEndian>

namespace {

// The default value is fetched through a fixed buffer of 512 characters,
// the terminating NUL included.
constexpr int kDefaultValueBuffer = 512;

QString utf16Text(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<quint8>(bytes[i]) |
                                                    (static_cast<quint8>(bytes[i + 1]) << 8));
        text.append(QChar(unit));
    }
    return text;
}

// Windows reports the size with the terminating NUL; only that NUL is dropped.
QString withoutTerminator(QString text)
{
    if (!text.isEmpty() && text.back() == QChar(u'\0'))
        text.chop(1);
    return text;
}

qint32 dwordValue(const QByteArray& bytes)
{
    char four[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < bytes.size(); ++i)
        four[i] = bytes[i];
    return qFromLittleEndian<qint32>(four);
}

std::optional<RegData> dataToWrite(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        return RegData::dword(value.toInt());
    case QMetaType::Bool:
        return RegData::dword(value.toBool() ? -1 : 0);
    case QMetaType::Float:
    case QMetaType::Double: {
        // As the system writes a number as text: the locale's decimal
        // separator, but never grouped ("1234,5", not "1.234,5").
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        return RegData::string(locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    }
    case QMetaType::QString:
        return RegData::string(value.toString());
    case QMetaType::QByteArray:
        return RegData::binary(value.toByteArray());
    default:
        return std::nullopt;
    }
}

}  // namespace

bool clsRegistry::ValueRead(quint32 Root, const QString& path, const QString& ValueName, QVariant& Value,
                            quint32& regDataType) const
{
    if (!m_store.keyExists(Root, path, false))
        return false;

    if (ValueName.isEmpty() || ValueName.compare(StandardValueName, Qt::CaseInsensitive) == 0) {
        const std::optional<RegData> data = m_store.queryValue(Root, path, QString());
        QString text;
        if (data) {
            // Only string data can come through the string-only default value call.
            if (data->type != Reg::REG_SZ && data->type != Reg::REG_EXPAND_SZ)
                return false;
            text = withoutTerminator(utf16Text(data->bytes));
            if (text.size() >= kDefaultValueBuffer)
                return false;
        }
        // A key without a default value reads as an empty text.
        Value = text;
        regDataType = Reg::REG_SZ;
        return true;
    }

    const std::optional<RegData> data = m_store.queryValue(Root, path, ValueName);
    if (!data)
        return false;
    switch (data->type) {
    case Reg::REG_SZ:
    case Reg::REG_EXPAND_SZ:
        Value = withoutTerminator(utf16Text(data->bytes));
        break;
    case Reg::REG_BINARY:
        Value = QString::fromLatin1(data->bytes);
        break;
    case Reg::REG_DWORD:
    case Reg::REG_DWORD_BIG_ENDIAN:
        // Memory order for both types: EEP's values are read exactly as stored.
        Value = dwordValue(data->bytes);
        break;
    default:
        break;
    }
    regDataType = data->type;
    return true;
}

bool clsRegistry::ValueWrite(quint32 Root, const QString& path, const QString& ValueName, const QVariant& Value)
{
    if (!m_store.keyExists(Root, path, true))
        return false;
    const std::optional<RegData> data = dataToWrite(Value);
    if (!data)
        return false;
    return m_store.setValue(Root, path, ValueName, *data);
}
