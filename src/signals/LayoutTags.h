#pragma once

#include "signals/m_struklesen.h"
#include "support/Failure.h"
#include "support/JobContext.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

// A layout read tag by tag, for the tools that only look at it: the list of
// its signals and the check of its models.
namespace LayoutTags {

// A layout that cannot be read, told in both languages.
Failure readFailure(const QString& layout, const Failure::Reason& why);

// Hands the tags of `layout` ("<...>" blocks, nested ones whole) in file
// order to `first` (the first tag, which tells whether the file declares
// UTF-8) and then to `each` with the file they lie in (for its position and
// what follows them in its buffer), reporting the bytes read on `job`. A
// template, so that the work on each of a layout's millions of tags stays
// inline.
// `keep` is called whenever the views handed out so far are about to lose
// their bytes (before the buffer is read into again): what must outlive
// them is copied then, not for every tag.
template <typename First, typename Each, typename Keep>
Failure read(const QString& layout, JobContext& job, First&& first, Each&& each, Keep&& keep)
{
    BlockFile in;
    const Failure opened = in.open(layout);
    if (opened.failed())
        return opened;
    job.setMaximum(in.size());
    try {
        const QByteArrayView head = ReadBlock(in, '<', '>');
        if (in.failed())
            return readFailure(layout, in.reason());
        first(head);
        keep();
        qint64 nextReport = 0;
        const qint64 step = std::max<qint64>(in.size() / 100, 1);
        while (!in.atEnd()) {
            in.forEachReadBlock('<', '>', [&](QByteArrayView block) {
                each(block, std::as_const(in));
                return true;
            });
            keep();
            if (in.position() >= nextReport) {
                job.progress(in.position());
                job.yield();
                nextReport = in.position() + step;
            }
            if (in.atEnd())
                break;
            const QByteArrayView block = ReadBlock(in, '<', '>');
            if (in.failed())
                return readFailure(layout, in.reason());
            each(block, std::as_const(in));
            keep();
        }
        if (in.failed())
            return readFailure(layout, in.reason());
        job.progress(in.position());
        return Failure();
    } catch (const std::bad_alloc&) {
        return readFailure(layout, Failure::systemReason(ENOMEM));
    }
}

}  // namespace LayoutTags
