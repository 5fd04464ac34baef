"""voice.py: what Debian's default voice, espeak-ng (speech-dispatcher's default
module), makes of a text, and the two ways it can fail a player: a character it can
only name ("Chinese letter", "Japanese letter") instead of saying it, and a word it
says nothing for ("1Pの番" loses its "P" in the Japanese voice).

espeak-ng writes the phonemes it would speak (`-x`), so what is heard can be checked
without a sound card.
"""
import re
import subprocess

import tools

# espeak-ng's word for a character it cannot say, after the name of its script:
# "letter" as each voice says it ("l'et@" in Japanese, "l,Et3" in English).
LETTER = re.compile(r"l['ˌ,]?[eE]t[@3]")
# Runs of one kind of writing, each said on its own: digits, Latin letters, kana,
# kanji.
RUNS = re.compile(r"[0-9]+|[A-Za-z]+|[\u3041-\u30ff]+|[\u3400-\u9fff]+")
LANGUAGE_SWITCH = re.compile(r"\([a-z-]+\)")


def need():
    tools.need_programs("espeak-ng")


def phonemes(text, language):
    """The phonemes espeak-ng speaks `text` with, in its voice of `language` (the code
    speech-dispatcher is asked for: "en", "ja")."""
    if (text, language) not in _heard:
        said = subprocess.run(["espeak-ng", "-v", language, "-q", "-x", text],
                              capture_output=True, text=True, check=True, timeout=60)
        _heard[(text, language)] = " ".join(said.stdout.split())
    return _heard[(text, language)]


def hear_all(texts, language):
    """Phonemes for many texts from one espeak-ng, a clause each: they are then
    what phonemes() answers. Where the voice parts a text into more than one clause,
    the lines no longer match the texts, and each is heard on its own instead."""
    texts = [t for t in dict.fromkeys(texts) if t.strip() and "\n" not in t]
    said = subprocess.run(["espeak-ng", "-v", language, "-q", "-x", "--stdin"],
                          input="".join(t + "\n\n" for t in texts), capture_output=True,
                          text=True, check=True, timeout=600).stdout.split("\n")
    said = [line for line in said if line.strip()]
    if len(said) != len(texts):
        return
    for text, line in zip(texts, said):
        _heard[(text, language)] = " ".join(line.split())


_heard = {}


def _bare(sounds):
    """Phonemes without stress, length, pauses or the switches between voices, so
    that a word said alone and said in a sentence compare alike."""
    return re.sub(r"[^A-Za-z@]", "", LANGUAGE_SWITCH.sub("", sounds))


def problems(text, language):
    """What a player would miss of `text` in `language`'s voice: characters said as
    the name of their script, and runs said alone but lost in the whole. Digits are
    looked for in every voice, Latin letters in every voice but English."""
    found = []
    whole = phonemes(text, language)
    if LETTER.search(whole):
        found.append(f"a character said as a letter's name: {whole}")
    said = _bare(whole)
    at = 0
    for run in RUNS.findall(text):
        if not (run.isdigit() or (run.isascii() and language != "en")):
            continue
        alone = _bare(phonemes(run, language))
        if not alone:
            found.append(f"{run!r} is not said at all")
            continue
        where = said.find(alone, at)
        if where < 0:
            found.append(f"{run!r} ({alone}) is lost in the whole: {whole}")
        else:
            at = where + len(alone)
    return found
