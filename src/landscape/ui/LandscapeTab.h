#pragma once

#include "landscape/HeightMap.h"
#include "landscape/HeightMapFile.h"
#include "landscape/TerrainParameters.h"
#include "landscape/TerrainRandom.h"
#include "shell/ui/ToolFrameWidget.h"

#include <functional>
#include <optional>

struct AppState;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;

// The "Landschaft generieren" tab: opens a layout's height map, changes it
// with the terrain generator, and saves it with a backup.
class LandscapeTab : public ToolFrameWidget {
    Q_OBJECT
public:
    LandscapeTab(AppState& state, QWidget* parent = nullptr);

    // The map as it stands, and the files of the layout opened on this tab.
    const HeightMap& heightMap() const { return m_map; }
    std::optional<HeightMapPaths> openedLayout() const { return m_paths; }
    // The settings as the sliders show them.
    TerrainParameters parameters() const;

    // A layout file (".anl3").
    bool takesFile(const QString& path) const override;
    void openFile(const QString& path) override;

private:
    struct SliderRow {
        QSlider* slider;
        QLabel* label;
    };
    SliderRow addSlider(const QString& name, const QString& labelName, const QRect& sliderRect,
                        const QRect& labelRect, TerrainParameterRange range, int value, int pageStep,
                        const QString& startText);
    void connectLabel(const SliderRow& row, const std::function<QString(int)>& text);

    void open();
    void openLayout(const QString& layout);
    void change();
    void save();
    void showPreview();
    void setRunning(bool running);

    AppState& m_state;
    HeightMap m_map;
    std::optional<HeightMapPaths> m_paths;
    // Seeded from the program's start-up seed at the first run; later runs
    // go on with the same sequence.
    std::optional<SeededRandom> m_random;
    bool m_running = false;
    // Whether the generator ran on the map opened last; only then is there
    // anything to save.
    bool m_runSinceOpen = false;

    QPushButton* m_open;
    QPushButton* m_change;
    QPushButton* m_save;
    QWidget* m_heightMapPicture;
    QWidget* m_workPicture;
    QLabel* m_preview;
    SliderRow m_min;
    SliderRow m_max;
    SliderRow m_mountains;
    SliderRow m_size;
    SliderRow m_smoothing;
    SliderRow m_unevenness;
    QProgressBar* m_progress;
    QLabel* m_status;
};
