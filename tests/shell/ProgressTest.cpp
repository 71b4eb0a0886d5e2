/*
 * Checks progress reporting from the arithmetic up to the widgets: the percentage for a count, the
 * bar that shows it, and a job that passes its progress and status to a bar and a label and takes
 * its cancel request from the application state.
 */
#include "shell/AppState.h"
#include "shell/ui/JobContextGui.h"
#include "shell/ui/PercentProgressWidget.h"
#include "support/JobContext.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"
#include "RecordingDialogs.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <limits>

TEST(Progress, PercentOfTheMaximum)
{
    // Percentages are rounded down, so 2 of 3 gives 66. A negative count or a maximum of zero or
    // less gives 0. In the last case multiplying the count by 100 would overflow qint64; half of
    // the odd maximum, cut to a whole number, is just under 50 percent, hence 49.
    const struct {
        qint64 count;
        qint64 maximum;
        int percent;
    } cases[] = {
        {0, 10, 0},   {1, 3, 33},   {2, 3, 66},  {3, 3, 100}, {7, 3, 100},  // past the maximum stays full
        {5, 0, 0},    {5, -4, 0},   {-1, 10, 0}, {std::numeric_limits<qint64>::max() / 2, std::numeric_limits<qint64>::max(), 49},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentOf(c.count, c.maximum), c.percent) << c.count << "/" << c.maximum;
}

TEST(Progress, TheBarShowsTheCountAsAPercentageAndTheMaximumCanBeRaised)
{
    PercentProgressWidget bar(QStringLiteral("ProgBar_Test"));
    bar.setMax(200);
    bar.progress(50);
    EXPECT_EQ(bar.value(), 25);
    bar.setMax(1000);  // more work found: raised while running
    bar.progress(500);
    EXPECT_EQ(bar.value(), 50);
    EXPECT_EQ(bar.objectName(), QStringLiteral("ProgBar_Test"));
}

TEST(Progress, AJobInATabReportsToItsBarAndLabelAndSharesTheCancelRequest)
{
    SettingsStore settings;
    RecordingDialogs dialogs;
    MemoryRegistry registry;
    AppState state(settings, dialogs, registry);
    PercentProgressWidget bar(QStringLiteral("ProgBar"));
    QLabel label;
    JobContextGui job(state, &bar, &label);

    job.setMaximum(4);
    job.progress(3);
    job.setStatus(JobStatus(QStringLiteral("Dateien werden gezählt"), QStringLiteral("Counting files")));
    EXPECT_EQ(bar.value(), 75);
    EXPECT_EQ(label.text(), QStringLiteral("Dateien werden gezählt"));

    EXPECT_FALSE(job.cancelRequested());
    // Job and state share this flag: the job sees it set here, and clearCancel resets it for both.
    state.cancelRequested = true;  // the click on "Abbrechen"
    EXPECT_TRUE(job.cancelRequested());
    job.clearCancel();
    EXPECT_FALSE(state.cancelRequested);
}
