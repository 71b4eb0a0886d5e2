/*
 * Builds the failure for an unreadable layout, putting its path and the reason into a German and
 * an English sentence.
 */
#include "signals/LayoutTags.h"

namespace LayoutTags {

Failure readFailure(const QString& layout, const Failure::Reason& why)
{
    return {QStringLiteral("Die Anlage %1 lässt sich nicht lesen (%2).").arg(Failure::quoted(layout), why.german),
            QStringLiteral("cannot read %1: %2").arg(Failure::plain(layout), why.english)};
}

}  // namespace LayoutTags
