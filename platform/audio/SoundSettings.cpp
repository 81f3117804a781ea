/*
 * Keeps the sound choice in step between the running player and the settings file. StoredMuted
 * only reads the file; SetMuted tells SoundPlayer first, then merges the choice into what the file
 * already holds and replaces it. The file stores whether sound is on while the functions speak of
 * muted, so the value is negated on the way in and out.
 */
#include "platform/audio/SoundSettings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/SoundPlayer.h"
#include "platform/base/App.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"

namespace SoundSettings {
std::string FilePath() { return App::DataFolder() + "/settings.json"; }

bool StoredMuted() {
    const std::string path = FilePath();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    JsonValue v;
    std::string error;
    if (!ParseJson(text, v, error) || v.kind() != JsonValue::Kind::Object) {
        Log::Warning("settings: " + path + " is not a JSON object (" + (error.empty() ? "another value" : error) +
                     "); the sound stays on");
        return false;
    }
    const JsonValue* sound = v.Find("sound");
    // An object without the key is no error: it reads as sound on, with no warning.
    if (!sound) return false;
    if (sound->kind() != JsonValue::Kind::Bool) {
        Log::Warning("settings: \"sound\" in " + path + " is not true or false; the sound stays on");
        return false;
    }
    // {"sound": false} returns true here, meaning muted.
    return !sound->AsBool();
}

void SetMuted(bool muted) {
    SoundPlayer::SetMuted(muted);
    const std::string path = FilePath();
    // The player has already switched by now, so the choice holds for this run even if nothing can
    // be saved.
    if (!App::EnsureFolder(App::DataFolder())) return;
    // other settings a later version wrote stay; a damaged file is replaced by the choice
    JsonValue v = JsonValue::MakeObject();
    if (std::ifstream in(path, std::ios::binary); in) {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        JsonValue old;
        std::string error;
        if (ParseJson(text, old, error) && old.kind() == JsonValue::Kind::Object) v = old;
    }
    v.Set("sound", JsonValue::MakeBool(!muted));
    // written beside and moved over the old file, so a crash never leaves half a file
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << v.Dump() << "\n";
        // A failed open or write leaves the stream in a failed state, so this one test catches
        // both, and the old file stays untouched.
        if (!out.flush()) {
            Log::Warning("settings: " + temp + " cannot be written; the sound choice is not remembered");
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) Log::Warning("settings: " + path + " cannot be replaced (" + ec.message() + "); the sound choice is not remembered");
}

void Toggle() { SetMuted(!SoundPlayer::muted()); }
}  // namespace SoundSettings
