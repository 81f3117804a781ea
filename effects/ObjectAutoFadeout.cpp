/*
 * Everything is scheduled once, in Awake: it collects the materials of the renderers found and
 * builds one sequence over them, whose completion destroys the object. Changing the delay or the
 * fade time after Awake has no effect on that sequence.
 */
#include "effects/ObjectAutoFadeout.h"

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ShaderProperty.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenShortcuts.h"

SALON_REGISTER(ObjectAutoFadeout, Component) {
    t.Field("Fade_Out_Delay", &ObjectAutoFadeout::Fade_Out_Delay);
    t.Field("Fade_Out_Time", &ObjectAutoFadeout::Fade_Out_Time);
}

void ObjectAutoFadeout::Awake() {
    matList.clear();
    const int useMatCap = Shader::PropertyToID("_UseMatCap");
    const int matCapType = Shader::PropertyToID("_MatCapType");
    const int matCapTex = Shader::PropertyToID("_MatCapTex");
    const int zWrite = Shader::PropertyToID("_ZWrite");
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>())
        if (Material* m = r->material()) matList.push_back(m);

    Sequence seq = Sequence::Create(this);
    // The interval gives the sequence its length even when no material is found, so such an object
    // is still destroyed after the delay.
    seq.AppendInterval(Fade_Out_Delay);
    for (Material* m : matList) {
        // Insert places each fade at the same moment, so all run side by side: with the defaults
        // from 2 s to 2.5 s, however many materials there are.
        seq.Insert(Fade_Out_Delay, TweenFade(m, 0.f, Fade_Out_Time));
        // The matcap look and depth writing are off while the object fades.
        seq.InsertCallback(Fade_Out_Delay, [m, useMatCap, matCapType, matCapTex, zWrite] {
            m->SetFloat(Shader::PropertyName(useMatCap), 0);
            m->SetFloat(Shader::PropertyName(zWrite), 0);
            m->SetFloat(Shader::PropertyName(matCapType), 0);
            m->SetTexture(Shader::PropertyName(matCapTex), nullptr);
        });
    }
    seq.OnComplete([this] { Destroy(gameObject()); });
}
