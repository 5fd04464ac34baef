<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>MenuWords</name>
    <message>
        <source>System</source>
        <translation>システム</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>スタート</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>しゅうりょう</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>モード</translation>
    </message>
    <message>
        <source>two players</source>
        <translation>2ピー</translation>
    </message>
    <message>
        <source>computer easy</source>
        <translation>シーピー イージー</translation>
    </message>
    <message>
        <source>computer normal</source>
        <translation>シーピー ノーマル</translation>
    </message>
    <message>
        <source>computer hard</source>
        <translation>シーピー ハード</translation>
    </message>
</context>
<context>
    <name>TableWords</name>
    <message>
        <source>%1P</source>
        <translation>%1ピー</translation>
    </message>
    <message>
        <source>%1 to play</source>
        <translation>%1のばん</translation>
    </message>
    <message>
        <source>%1 wins</source>
        <translation>%1のかち</translation>
    </message>
    <message>
        <source>draw</source>
        <translation>ひきわけ</translation>
    </message>
    <message>
        <source>%1 score %2</source>
        <translation>%1 %2てん</translation>
    </message>
    <message>
        <source>card %1 row %2 column %3 face down</source>
        <translation>カード %1ばん %2ぎょう %3れつ うらむき</translation>
    </message>
    <message>
        <source>card %1 row %2 column %3 not dealt</source>
        <translation>カード %1ばん %2ぎょう %3れつ くばるまえ</translation>
    </message>
    <message>
        <source>card %1 row %2 column %3 shows %4 taken</source>
        <translation>カード %1ばん %2ぎょう %3れつ %4 しゅとくずみ</translation>
    </message>
    <message>
        <source>card %1 row %2 column %3 shows %4</source>
        <translation>カード %1ばん %2ぎょう %3れつ %4</translation>
    </message>
    <message>
        <source>%1 draw</source>
        <translation>%1 ひきわけ</translation>
    </message>
    <message>
        <source>DRAW</source>
        <translation>ドロー</translation>
    </message>
    <message>
        <source>%1 WIN</source>
        <translation>%1 ウィン</translation>
    </message>
    <message>
        <source>Trinero Concentration</source>
        <translation>トリネロ しんけいすいじゃく</translation>
    </message>
    <message>
        <source>no game dealt yet</source>
        <translation>まだ ゲームが ありません</translation>
    </message>
    <message>
        <source>new game</source>
        <translation>あたらしいゲーム</translation>
    </message>
    <message>
        <source>%1 card %2 shows %3</source>
        <translation>%1 カード %2ばん %3</translation>
    </message>
    <message>
        <source>card %1 shows %2</source>
        <translation>カード %1ばん %2</translation>
    </message>
    <message>
        <source>pair %1</source>
        <translation>ペア %1</translation>
    </message>
    <message>
        <source>face down</source>
        <translation>うらむき</translation>
    </message>
</context>
</TS>
