#!/usr/bin/env python3
"""The include check passes a tree whose folders include only earlier ones, and names the file and line of
each wrong-way include, and each folder left out of the order, as "file:line: error: …".

Usage: include_order_check_test.py <cmake> <CheckLayerIncludes.cmake>
"""

import os
import subprocess
import sys
import tempfile
import unittest

CMAKE = sys.argv[1] if len(sys.argv) > 1 else "cmake"
CHECK = sys.argv[2] if len(sys.argv) > 2 else ""
UI_ORDER = "kit;tabs;home;root"


def check(files, folders):
    """Runs the check over a tree of `files` ({path: text}); `folders` checks ui's folders, else the layers."""
    with tempfile.TemporaryDirectory() as tree:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
            with open(os.path.join(tree, path), "w", encoding="utf-8") as f:
                f.write(text)
        stamp = os.path.join(tree, "stamp")
        command = [CMAKE, f"-DSOURCE_DIR={tree}", f"-DSTAMP={stamp}"]
        if folders:
            command += ["-DBASE=ui", f"-DORDER={UI_ORDER}"]
        result = subprocess.run(command + ["-P", CHECK], capture_output=True, text=True)
        return result.returncode, result.stderr, os.path.exists(stamp)


class IncludeOrderCheckTest(unittest.TestCase):
    def test_a_tree_that_includes_only_earlier_folders_passes(self):
        for folders, files in [
            (False, {"network/A.h": '#include "core/B.h"\n', "core/B.h": "#include <vector>\n"}),
            (True, {"ui/root/A.cpp": '#include "ui/home/B.h"\n#include "ui/kit/C.h"\n',
                    "ui/home/B.h": '#include "ui/tabs/D.h"\n#include "gallery/E.h"\n'}),
        ]:
            with self.subTest(folders=folders):
                code, errors, stamped = check(files, folders)
                self.assertEqual((code, stamped), (0, True), errors)

    def test_each_wrong_way_include_is_named_by_file_and_line(self):
        for folders, files, expected in [
            (False, {"core/A.h": '#pragma once\n#include "network/B.h"\n'},
             ['core/A.h:2: error: core may not include the later layer network: #include "network/B.h"']),
            (True, {"ui/kit/A.h": '#pragma once\n\n#include "ui/root/R.h"\n',
                    "ui/tabs/T.cpp": '#include "ui/tabs/T.h"\n#include "ui/home/H.h"\n'},
             ['ui/kit/A.h:3: error: ui/kit may not include the later folder ui/root: #include "ui/root/R.h"',
              'ui/tabs/T.cpp:2: error: ui/tabs may not include the later folder ui/home: #include "ui/home/H.h"']),
        ]:
            with self.subTest(folders=folders):
                code, errors, stamped = check(files, folders)
                self.assertNotEqual(code, 0)
                self.assertFalse(stamped)
                for line in expected:
                    self.assertIn(line, errors)
                self.assertIn(f"{len(expected)} include(s)", errors)

    def test_a_folder_outside_the_order_fails_until_it_is_placed(self):
        code, errors, stamped = check({"ui/stray/A.h": '#include "ui/kit/K.h"\n', "ui/kit/K.h": ""}, True)
        self.assertNotEqual(code, 0)
        self.assertFalse(stamped)
        self.assertIn("ui/stray: error: the folder has no place in the order ui/kit → ui/tabs → ui/home → ui/root",
                      errors)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
