// The root of a UI tree. A screen-space canvas covers the screen: it is laid out at a reference
// resolution (1080 x 1920, portrait) and scaled to the screen size, blending the width and height
// ratios by matchWidthOrHeight as a log average. A world-space canvas is a rectangle of its own
// size placed in the scene by its transform (labels over guests); it takes no pointer events.
// A canvas below another one is nested: it is laid out by its parent and sorts on its own only
// when overrideSorting is set.
#pragma once
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/ui/RectTransform.h"

enum class RenderMode : int { ScreenSpaceOverlay = 0, WorldSpace = 2 };

class Canvas : public Component {
    SALON_TYPE(Canvas)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;  // higher draws on top and takes the pointer first
    bool overrideSorting = false;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;  // 0 matches the width, 1 the height

    // Canvas units to pixels for a screen-space canvas, 1 for a world-space one.
    float scaleFactor() const;
    // No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The canvas whose sorting order applies to this one (itself when root or overriding).
    const Canvas* SortingCanvas() const;
    // The layout a root canvas gives its children.
    RectLayout RootLayout() const;
    // The screen size in pixels (the world's input screen size).
    Vector2 ScreenSize() const;

    // The pointer's event system exists wherever a canvas does.
    void Awake() override;
    // Enabled canvases are known to the event system, which hit-tests only the trees holding one.
    void OnEnable() override;
    void OnDisable() override;
};
