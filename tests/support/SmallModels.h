#pragma once

// Model and mesh files of a few lines each, for tests that need a small EEP
// resource folder built file by file (the database, the catalogue).

#include "EepFileBuilders.h"
#include "support/Cp1252.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace SmallModels {

// An element of a model: its name and the mesh it names ("" for none).
struct Element {
    QString name;
    QString mesh;
};

// A model whose top-level elements are `elements`, in order.
inline QByteArray model(const QList<Element>& elements, const QString& baseMesh = QString())
{
    EepFileBuilders::GsbSpec shape;
    shape.baseMeshName = Cp1252::encode(baseMesh);
    for (const Element& element : elements) {
        EepFileBuilders::GsbElementSpec entry;
        entry.name = Cp1252::encode(element.name);
        entry.meshName = Cp1252::encode(element.mesh);
        shape.elements.append(entry);
    }
    return EepFileBuilders::buildGsb(shape);
}

// A mesh of one group whose items carry these texture IDs (kind 2) and
// whose last item carries these light IDs (kind 3).
inline QByteArray mesh(const QList<qint32>& textures, const QList<quint8>& lights = {})
{
    EepFileBuilders::Mod2GroupSpec group;
    for (const qint32 texture : textures) {
        EepFileBuilders::Mod2ItemSpec item;
        item.kind = 2;
        item.textureId = texture;
        group.items.append(item);
    }
    if (!lights.isEmpty()) {
        EepFileBuilders::Mod2ItemSpec item;
        item.kind = 3;
        for (const quint8 light : lights)
            item.lights.append({light, 0, 0, 0});
        group.items.append(item);
    }
    EepFileBuilders::Mod2Spec shape;
    shape.groups.append(group);
    return EepFileBuilders::buildMod2(shape);
}

}  // namespace SmallModels
