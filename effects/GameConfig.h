// The game configuration asset: the shared list of material colour animations. Entry 0 is the
// default animation of every material animation in the game.
#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

// One colour animation: colors[i] is reached over frames[i] seconds, the whole played `loop` times
// (-1 forever). Only the first min(colors, frames) steps play.
struct AnimationData {
    SALON_STRUCT(AnimationData)
public:
    std::string name;
    std::vector<Color> colors;
    std::vector<float> frames;
    int loop = 0;
};

class GameConfig : public Object {
    SALON_TYPE(GameConfig)
public:
    std::vector<AnimationData> dataList;
};
