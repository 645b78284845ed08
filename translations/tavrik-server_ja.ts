<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AdmissionEditor</name>
    <message>
        <source>&quot;%1&quot; Is Not A Dotted IPv4 Address Such As 192.168.0.7 .<byte value="xd"/>
Nothing Was Entered : No Other Text Can Ever Match A Join .</source>
        <translation>「%1」は 192.168.0.7 のようなドット区切りの IPv4 アドレスではありません。<byte value="xd"/>
何も登録していません。これ以外のテキストが参加要求に一致することはありません。</translation>
    </message>
</context>
<context>
    <name>Cp932</name>
    <message>
        <source>Code page 932, in which chat goes out, lacks %1 : the line is not sent .</source>
        <translation>チャットが使う文字コード（コードページ 932）には %1 がありません。この行は送信しません。</translation>
    </message>
</context>
<context>
    <name>HandleName</name>
    <message>
        <source>A handle name has 1 to %1 characters, and this one is empty .</source>
        <translation>ハンドル名は 1 から %1 文字です。このハンドル名は空です。</translation>
    </message>
    <message>
        <source>The handle name %1 holds a &quot;/&quot; : a handle name may not, since every program reads an entry Handle/Address/Port at its first &quot;/&quot; .</source>
        <translation>ハンドル名 %1 に「/」が含まれています。どのプログラムもエントリー Handle/Address/Port を最初の「/」で区切るため、ハンドル名には使えません。</translation>
    </message>
    <message>
        <source>The handle name %1 has %2 characters : a handle name has at most %3 .</source>
        <translation>ハンドル名 %1 は %2 文字です。ハンドル名は %3 文字までです。</translation>
    </message>
    <message>
        <source>The handle name &quot;%1&quot; is only spaces : a handle name needs a character that shows .</source>
        <translation>ハンドル名「%1」は空白だけです。ハンドル名には目に見える文字が必要です。</translation>
    </message>
    <message>
        <source>The handle name %1 holds %2 : code page 932, in which the handle goes on the wire, lacks them .</source>
        <translation>ハンドル名 %1 に %2 が含まれています。ハンドル名を送る文字コード（コードページ 932）にはこれらの文字がありません。</translation>
    </message>
</context>
<context>
    <name>ServiceReadiness</name>
    <message>
        <source>Stopped: every member was told, the run log is closed</source>
        <translation>停止しました: すべてのメンバーに知らせ、実行ログを閉じました</translation>
    </message>
    <message>
        <source>Stopped by SIG%1: every member was told, the run log is closed</source>
        <translation>SIG%1 で停止しました: すべてのメンバーに知らせ、実行ログを閉じました</translation>
    </message>
    <message>
        <source>Not started (exit status %1): %2</source>
        <translation>起動しませんでした（終了ステータス %1）: %2</translation>
    </message>
</context>
<context>
    <name>StartOptions</name>
    <message>
        <source>the desktop program</source>
        <translation>デスクトッププログラム</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>不明なオプションです: %1</translation>
    </message>
    <message>
        <source>%1 does not go with %2</source>
        <translation>%1 は %2 と一緒に使えません</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 には値が必要です</translation>
    </message>
    <message>
        <source>RUN is a run number, not %1</source>
        <translation>RUN は実行番号です（%1 ではありません）</translation>
    </message>
    <message>
        <source>%1 takes no further argument %2</source>
        <translation>%1 はこれ以上の引数 %2 をとりません</translation>
    </message>
    <message>
        <source>--handle and --port go with --console or --serve</source>
        <translation>--handle と --port は --console か --serve と一緒に使います</translation>
    </message>
    <message>
        <source>--address does not go with %1</source>
        <translation>--address は %1 と一緒に使えません</translation>
    </message>
    <message>
        <source>%1 is an option of the desktop program</source>
        <translation>%1 はデスクトッププログラムのオプションです</translation>
    </message>
    <message>
        <source>--data-home and --data-dir exclude each other</source>
        <translation>--data-home と --data-dir は同時に使えません</translation>
    </message>
    <message>
        <source>--data-dir needs a folder</source>
        <translation>--data-dir にはフォルダーが必要です</translation>
    </message>
    <message>
        <source>--serve needs --handle NAME and --port N</source>
        <translation>--serve には --handle NAME と --port N が必要です</translation>
    </message>
    <message>
        <source>--serve needs a handle name, and --handle &quot;&quot; is empty</source>
        <translation>--serve にはハンドル名が必要ですが、--handle &quot;&quot; は空です</translation>
    </message>
    <message>
        <source>%1 needs an ADDRESS</source>
        <translation>%1 には ADDRESS が必要です</translation>
    </message>
    <message>
        <source>%1 is not a dotted IPv4 address such as 192.168.0.7</source>
        <translation>%1 は 192.168.0.7 のようなドット区切りの IPv4 アドレスではありません</translation>
    </message>
    <message>
        <source>--port takes a number from 0 to %1, not %2</source>
        <translation>--port には 0～%1 の数を指定してください（%2 は使えません）</translation>
    </message>
    <message>
        <source>--address takes a dotted IPv4 address, not %1</source>
        <translation>--address にはドット区切りの IPv4 アドレスを指定してください（%1 は使えません）</translation>
    </message>
    <message>
        <source>--address %1 is not an address of this host (one of 127.0.0.0/8 or of its interfaces)</source>
        <translation>--address %1 はこのホストのアドレス（127.0.0.0/8 のどれか、またはインターフェースのアドレス）ではありません</translation>
    </message>
    <message>
        <source>Usage: tavrik-server [DATA] [--address A] [QT-OPTIONS]
       tavrik-server --console [--handle NAME] [--port N] [--address A] [DATA]
       tavrik-server --serve --handle NAME --port N [--address A] [DATA]
       tavrik-server entries [DATA]
       tavrik-server admit ADDRESS [DATA]
       tavrik-server remove ADDRESS [DATA]
       tavrik-server log [RUN] [DATA]
       tavrik-server --help | --version
where DATA is --data-home or --data-dir DIR.

Modes (the desktop program in the tray when none is given):
  --console       run in the terminal; /help lists its commands
  --serve         run as a service: no input, every line to standard output;
                  TERM, INT and HUP end it as closing the window does;
                  without a run log it does not start (status 1)
Options:
  --handle NAME   the handle name of the server&apos;s own entry, without &quot;/&quot;,
                  cut to 10 characters (--console asks for it when
                  missing; --serve needs one that is not empty)
  --port N        the UDP port, 0 to 65535 (--console asks when missing)
  --address A     the address of the server&apos;s own entry, a dotted IPv4
                  address of this host: any of 127.0.0.0/8, or one that
                  an interface of this host has now (default: the address
                  of the interface that carries the default route; without
                  one, the first IPv4 address of an interface that is up
                  and not loopback; without any, 127.0.0.1)
  --data-home     work in the user&apos;s data folder, created when missing:
                  %1
  --data-dir DIR  work in DIR, created when missing; without either,
                  every file goes to the current folder
  QT-OPTIONS      Qt&apos;s own, for the desktop program: -platform NAME,
                  -display D, -style S and the like
Subcommands, on the admission list and the run logs of the data folder
(entries and log only read: they never create the folder):
  entries         list the admitted addresses with their record numbers
  admit ADDRESS   enter a dotted IPv4 address into the admission list
  remove ADDRESS  delete it from the admission list
  log [RUN]       print the log of run RUN (default: the latest) in the
                  terminal&apos;s encoding, control characters shown as ^M ...
Exit status: 0 done; 1 the server or the subcommand could not do it;
2 a bad command line.
</source>
        <translation>使い方: tavrik-server [DATA] [--address A] [QT-OPTIONS]
        tavrik-server --console [--handle NAME] [--port N] [--address A] [DATA]
        tavrik-server --serve --handle NAME --port N [--address A] [DATA]
        tavrik-server entries [DATA]
        tavrik-server admit ADDRESS [DATA]
        tavrik-server remove ADDRESS [DATA]
        tavrik-server log [RUN] [DATA]
        tavrik-server --help | --version
DATA は --data-home または --data-dir DIR です。

モード（指定がなければ、通知領域に入るデスクトッププログラム）:
  --console       端末で動かします。/help でコマンドの一覧を表示します
  --serve         サービスとして動かします。入力はなく、すべての行を標準出力に書きます。
                  TERM、INT、HUP で、ウィンドウを閉じたときと同じように終了します。
                  実行ログを書けなければ起動しません（ステータス 1）
オプション:
  --handle NAME   サーバー自身のエントリーのハンドル名。「/」は使えず、10 文字で
                  切り詰めます（--console は指定がなければ尋ねます。--serve には
                  空でない名前が必要です）
  --port N        UDP ポート、0～65535（--console は指定がなければ尋ねます）
  --address A     サーバー自身のエントリーのアドレス。このホストのドット区切り
                  IPv4 アドレスで、127.0.0.0/8 のどれか、またはこのホストの
                  インターフェースが今持っているもの（既定: デフォルトルートの
                  インターフェースのアドレス。デフォルトルートがなければ、
                  起動していてループバックでないインターフェースの最初の
                  IPv4 アドレス。それもなければ 127.0.0.1）
  --data-home     ユーザーのデータフォルダーで動きます（なければ作ります）:
                  %1
  --data-dir DIR  DIR で動きます（なければ作ります）。どちらもなければ、
                  すべてのファイルを現在のフォルダーに置きます
  QT-OPTIONS      デスクトッププログラム用の Qt 自身のオプション: -platform NAME、
                  -display D、-style S など
サブコマンド（データフォルダーの接続許可リストと実行ログを扱います。
entries と log は読むだけで、フォルダーを作りません）:
  entries         許可されたアドレスをレコード番号とともに一覧表示します
  admit ADDRESS   ドット区切りの IPv4 アドレスを接続許可リストに登録します
  remove ADDRESS  そのアドレスを接続許可リストから削除します
  log [RUN]       実行番号 RUN（既定: 最新）のログを端末の文字コードで表示します。
                  制御文字は ^M のように表示します
終了ステータス: 0 完了、1 サーバーまたはサブコマンドが実行できなかった、
2 コマンドラインの誤り。
</translation>
    </message>
    <message>
        <source>%1 (%2 in %3)</source>
        <translation>%1（%3 の %2）</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Try &apos;tavrik-server --help&apos; for the options.
</source>
        <translation>オプションは &apos;tavrik-server --help&apos; で確認できます。
</translation>
    </message>
    <message>
        <source>no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
  tavrik-server --console   runs the server in this terminal;
  tavrik-server --serve --handle NAME --port N   runs it as a service.</source>
        <translation>ウィンドウを表示するディスプレイがありません（DISPLAY も WAYLAND_DISPLAY も設定されていません）。
  tavrik-server --console   この端末でサーバーを動かします
  tavrik-server --serve --handle NAME --port N   サービスとして動かします</translation>
    </message>
</context>
</TS>
