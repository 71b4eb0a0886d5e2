#pragma once

#include "support/RegistryAccess.h"

// The Windows registry through the Win32 API (wide-character calls).
class Win32Registry : public RegistryAccess {
public:
    bool keyExists(quint32 root, const QString& path, bool forWriting) const override;
    std::optional<RegData> queryValue(quint32 root, const QString& path, const QString& name) const override;
    bool setValue(quint32 root, const QString& path, const QString& name, const RegData& data) override;
};
