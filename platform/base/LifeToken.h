// Shared between an object and whatever refers to it (references, listeners); outlives the object
// and reads dead once the object is gone.
#pragma once

struct LifeToken {
    bool alive = true;
};
