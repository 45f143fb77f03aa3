#pragma once

#include <QString>

struct SettingsState;

// One row of the settings table: where a setting is stored, which field of the record holds it, and the
// rule its reads and writes follow. A rule has a Value type (the field's) and says what the setting is
// while its key is absent (whenAbsent), how a stored value reads (read), which limit a new value is held
// to (limit), what is stored for a value (stored; nothing removes the key) and how the record's text form
// shows it (text).
template <class Rule> struct SettingsField {
    // The key in the preference store.
    const char* key;
    // The field's name in the record's text form.
    const char* name;
    typename Rule::Value SettingsState::*member;
    Rule rule;

    QString storeKey() const { return QString::fromLatin1(key); }
};

template <class Rule>
SettingsField(const char*, const char*, typename Rule::Value SettingsState::*, Rule) -> SettingsField<Rule>;
