#!/usr/bin/python3
"""voice_words.py: every text the game gives a screen reader, in each language it
speaks, heard through Debian's own voice (espeak-ng) in that language: no character
said as the name of its script, no number or letter lost.

The texts come from trinero_words, which plays whole games at every level and
names every card in every state; it must have come across every kind of text.

    voice_words.py TRINERO_WORDS
"""
import json
import subprocess
import sys

import voice
from waiting import check

# Words each language's texts must hold somewhere, so that no kind of text went
# unheard: a card of each state, a pair, a turn-back, each result, a new game, the
# table before its first deal, a menu.
KINDS = {
    "en": ["not dealt", "face down", "shows", "taken", "pair", "to play", "wins", "draw",
           "WIN", "DRAW", "new game", "no game dealt yet", "Trinero", "computer hard"],
    "ja": ["くばるまえ", "うらむき", "しゅとくずみ", "ペア", "のばん", "のかち", "ひきわけ",
           "ウィン", "ドロー", "あたらしいゲーム", "まだ ゲームが", "トリネロ", "シーピー ハード"],
}


def main():
    voice.need()
    texts = json.loads(subprocess.run([sys.argv[1]], capture_output=True, text=True,
                                      check=True).stdout)
    check(sorted(texts) == sorted(KINDS), f"the languages are {sorted(texts)}")
    failures = []
    for language, said in texts.items():
        everything = "\n".join(said).replace("\u200b", " ")
        failures += [f"{language}: no text holds {kind!r}" for kind in KINDS[language]
                     if kind not in everything]
        voice.hear_all(said + sorted({run for text in said for run in voice.RUNS.findall(text)}),
                       language)
        for text in said:
            failures += [f"{language}: {text!r}: {p}" for p in voice.problems(text, language)]
    for failure in failures:
        print(failure, file=sys.stderr)
    check(not failures, f"{len(failures)} texts are not heard as words, or missing")
    print(", ".join(f"{len(said)} texts in {language}" for language, said in texts.items())
          + ", every one heard as words")
    return 0


if __name__ == "__main__":
    sys.exit(main())
