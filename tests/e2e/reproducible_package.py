#!/usr/bin/python3
"""reproducible_package.py: the Debian package is the same, byte for byte, whoever builds it.

The source tree as it is, copied twice, is built into a package twice with the
`package` preset and cpack, as a packager does, in conditions that differ in all
that must not matter: the folders of the source and the build, the files' times
(the second copy's are as new as a fresh clone's), the wall clock, the umask,
the locale and time zone, the user, and whether SOURCE_DATE_EPOCH is in the
environment of every step or given to the configuration alone. The two .deb
files must be equal; when they are not, the test names every file inside that
differs and how (deb_difference.py). Both builds are given the same
SOURCE_DATE_EPOCH: the one set, else the last commit's time, as the scripts
give it, else none, and CMake chooses.

    reproducible_package.py
"""

import hashlib
import os
import pwd
import shutil
import signal
import subprocess
import time

import harness
import tools
from deb_difference import differences
from harness import fail

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))  # the tree built

harness.need_programs("cmake", "cpack", "dpkg-buildflags", "dpkg-shlibdeps", "file",
                      "locale", "localedef")
FAKETIME_LIBRARY = harness.faketime_library()

# How the two builds differ. The second runs a year and more ahead, in a French
# locale on the far side of the date line, with a umask that keeps every new
# file private, and as `nobody` when the test runs as root (only root can build
# as another user).
FIRST = {"locale": "C.UTF-8", "tz": "UTC", "umask": 0o022, "clock": None,
         "epoch to every step": True}
SECOND = {"locale": "fr_FR.UTF-8", "tz": "UTC-14", "umask": 0o077, "clock": "+400d",
          "epoch to every step": False}
OTHER_USER = "nobody"
LEFT_OUT = {"build", ".git", "_CPack_Packages"}  # at the top of the tree
REPLACED = ("LC_", "LANG", "TZ", "SOURCE_DATE_EPOCH", "FAKETIME", "LD_PRELOAD", "LOCPATH",
            "MAKEFLAGS", "HOME")


def source_date_epoch():
    """The builds' SOURCE_DATE_EPOCH and where it comes from; None lets CMake choose."""
    given = os.environ.get("SOURCE_DATE_EPOCH")
    if given:
        return given, "set"
    if os.path.exists(os.path.join(ROOT, ".git")):
        found = subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"],
                               capture_output=True, text=True)
        if found.returncode == 0 and found.stdout.strip():
            return found.stdout.strip(), "the last commit's time"
    return None, "none: CMake chooses"


def copy_tree(destination, keep_times):
    """The source tree as it is, with its files' times, or as new as the copy."""
    shutil.copytree(ROOT, destination, symlinks=True,
                    copy_function=shutil.copy2 if keep_times else shutil.copy,
                    ignore=lambda folder, names: LEFT_OUT & set(names)
                    if os.path.samefile(folder, ROOT) else set())


def hand_over(folder, account):
    """Everything in `folder` becomes the other user's."""
    for parent, subfolders, files in os.walk(folder):
        for item in [parent] + [os.path.join(parent, name) for name in subfolders + files]:
            os.lchown(item, account["user"], account["group"])


def build(session, name, source, folder, how, epoch, account):
    """A package built from `source` in `folder` as `how` says; returns the .deb's path."""
    env = {key: value for key, value in os.environ.items() if not key.startswith(REPLACED)}
    env.update({"LANG": how["locale"], "LC_ALL": how["locale"], "TZ": how["tz"],
                "LANGUAGE": how["locale"].split(".")[0], "HOME": how["home"]})
    if how["locales"]:
        env["LOCPATH"] = how["locales"]
    if how["clock"]:
        env.update({"LD_PRELOAD": FAKETIME_LIBRARY, "FAKETIME": how["clock"],
                    "FAKETIME_DONT_FAKE_MONOTONIC": "1"})
    configure = ["cmake", "--preset", "package"]
    if folder != os.path.join(source, "build", "package"):  # the preset's own folder
        configure += ["-B", folder]
    if epoch and how["epoch to every step"]:
        env["SOURCE_DATE_EPOCH"] = epoch
    elif epoch:
        configure = ["env", f"SOURCE_DATE_EPOCH={epoch}"] + configure
    script = 'set -e; "$@"; cmake --build "$0" -j2; cd "$0"; rm -f trinero_*.deb; cpack -G DEB'
    started = time.monotonic()
    # A session of its own, so that a stopped test stops the compilers too.
    process = session.processes.start(["bash", "-c", script, folder, *configure], name=name,
                                      env=env, cwd=source, umask=how["umask"],
                                      start_new_session=True, **account)
    try:
        code = process.wait()
    except BaseException:
        os.killpg(process.pid, signal.SIGTERM)
        raise
    if code != 0:
        fail(f"the {name} build ended with {code}:\n" + session.processes.tail(name + ".log"))
    debs = [f for f in os.listdir(folder) if f.startswith("trinero_") and f.endswith(".deb")]
    if len(debs) != 1:
        fail(f"the {name} build made {len(debs)} packages: {debs}")
    print(f"{name}: {debs[0]} in {time.monotonic() - started:.0f} s; source {source}, "
          f"build {folder}; {how['locale']}, TZ={how['tz']}, umask {how['umask']:04o}, "
          f"user {how['user']}, clock {how['clock'] or 'true'}, files' times "
          f"{how['files']}, SOURCE_DATE_EPOCH "
          f"{'in every step' if how['epoch to every step'] else 'to the configuration alone'}",
          flush=True)
    return os.path.join(folder, debs[0])


def main():
    epoch, origin = source_date_epoch()
    print(f"SOURCE_DATE_EPOCH: {epoch or '-'} ({origin})", flush=True)
    with harness.Session("trinero-reproducible-", told=()) as session:
        os.chmod(session.work, 0o755)  # the other user finds its way in
        me = pwd.getpwuid(os.geteuid()).pw_name
        first = dict(FIRST, home=session.path("first", "home"), locales=None, user=me,
                     files="kept")
        second = dict(SECOND, home=session.path("second", "home"), user=me, files="new",
                      locales=tools.locale_folder(session.path("second"), SECOND["locale"]))
        first_source = session.path("first", "trinero")
        second_source = session.path("second", "elsewhere", "deeper", "source")
        copy_tree(first_source, keep_times=True)
        copy_tree(second_source, keep_times=False)
        os.makedirs(first["home"])
        os.makedirs(second["home"])
        account = {}
        if os.geteuid() == 0:
            entry = pwd.getpwnam(OTHER_USER)  # with its own group alone
            account = {"user": entry.pw_uid, "group": entry.pw_gid, "extra_groups": []}
            hand_over(session.path("second"), account)
            second["user"] = OTHER_USER
        first_deb = build(session, "first", first_source,
                          os.path.join(first_source, "build", "package"), first, epoch, {})
        second_deb = build(session, "second", second_source, session.path("second", "out"),
                           second, epoch, account)
        if os.path.basename(first_deb) != os.path.basename(second_deb):
            fail(f"the packages' names differ: {first_deb} / {second_deb}")
        found = differences(first_deb, second_deb)
        if found:
            print("The two packages differ:\n  " + "\n  ".join(found), flush=True)
            fail("the package is not reproducible (TRINERO_KEEP_WORK=1 keeps both)")
        with open(first_deb, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        print(f"reproducible: {os.path.basename(first_deb)} is the same from both builds, "
              f"sha256 {digest}")


if __name__ == "__main__":
    main()
