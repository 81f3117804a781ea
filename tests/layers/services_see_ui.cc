// Must not compile: the kit's services reaching up into its screen stack. The engine is found.
#include "kit/services/SceneManager.h"
#include "platform/tween/Tween.h"
#include "kit/ui/PanelManager.h"
