/*
 * Answers a selection at once, inside the call itself, with the preset list.
 */
#include "showlab/ScriptedFileDialog.h"

void ScriptedFileDialog::selectFiles(const QStringList&, Done done) {
    done(chosen);
}
