<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AdmissionEditor</name>
    <message>
        <source>Read</source>
        <translation>読み込み</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>ロック</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>書き込み</translation>
    </message>
    <message>
        <source>Can Not %1 %2 .<byte value="xd"/>
%3</source>
        <translation>%2 の%1ができません。<byte value="xd"/>
%3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; Is Not A Dotted IPv4 Address Such As 192.168.0.7 .<byte value="xd"/>
Nothing Was Entered : No Other Text Can Ever Match A Join .</source>
        <translation>「%1」は 192.168.0.7 のようなドット区切りの IPv4 アドレスではありません。<byte value="xd"/>
何も登録していません。これ以外のテキストが参加要求に一致することはありません。</translation>
    </message>
</context>
<context>
    <name>AdmissionFile</name>
    <message>
        <source>record position %1 is outside 1 to %2</source>
        <translation>レコード位置 %1 が 1～%2 の範囲外です</translation>
    </message>
</context>
<context>
    <name>AdmissionLock</name>
    <message>
        <source>another program has held it locked for %1 seconds</source>
        <translation>別のプログラムが %1 秒間ロックしたままです</translation>
    </message>
</context>
<context>
    <name>BurstSender</name>
    <message>
        <source>the datagram was cut</source>
        <translation>データグラムが途中で切れました</translation>
    </message>
</context>
<context>
    <name>ChatAnnouncer</name>
    <message>
        <source>and 1 more line</source>
        <translation>ほかに 1 行</translation>
    </message>
    <message>
        <source>and %1 more lines</source>
        <translation>ほかに %1 行</translation>
    </message>
</context>
<context>
    <name>ConsoleAdmissionCommands</name>
    <message>
        <source>Can not read %1 : %2</source>
        <translation>%1 を読み込めません: %2</translation>
    </message>
    <message>
        <source>The admission list is empty .</source>
        <translation>接続許可リストは空です。</translation>
    </message>
    <message>
        <source>%1 is not a dotted IPv4 address such as 192.168.0.7 ; /entry! %1 enters it all the same .</source>
        <translation>%1 は 192.168.0.7 のようなドット区切りの IPv4 アドレスではありません。/entry! %1 ならそのまま登録します。</translation>
    </message>
    <message>
        <source>Entered %1 .</source>
        <translation>%1 を登録しました。</translation>
    </message>
    <message>
        <source>Deleted %1 .</source>
        <translation>%1 を削除しました。</translation>
    </message>
    <message>
        <source>%1 is not listed .</source>
        <translation>%1 はリストにありません。</translation>
    </message>
    <message>
        <source>%1 is listed already .</source>
        <translation>%1 はすでにリストにあります。</translation>
    </message>
</context>
<context>
    <name>ConsoleCommands</name>
    <message>
        <source>The server runs on .</source>
        <translation>サーバーは動作を続けます。</translation>
    </message>
    <message>
        <source>Unknown command %1 ; /help lists the commands .</source>
        <translation>不明なコマンドです: %1 。/help でコマンドの一覧を表示します。</translation>
    </message>
    <message>
        <source>Nobody is selected: /list shows the roster, /select N selects .</source>
        <translation>誰も選ばれていません。/list で参加者一覧を表示し、/select N で選びます。</translation>
    </message>
    <message>
        <source>The roster is empty .</source>
        <translation>参加者一覧は空です。</translation>
    </message>
    <message>
        <source>Give the numbers that /list shows, for example %1 1 2 .</source>
        <translation>/list で表示される番号を指定してください（例: %1 1 2）。</translation>
    </message>
    <message>
        <source>No roster entry %1 ; /list shows the roster .</source>
        <translation>参加者一覧に %1 はありません。/list で参加者一覧を表示します。</translation>
    </message>
    <message>
        <source>Give the address, for example %1 192.168.0.7 .</source>
        <translation>アドレスを指定してください（例: %1 192.168.0.7）。</translation>
    </message>
    <message>
        <source>the address</source>
        <translation>アドレス</translation>
    </message>
    <message>
        <source>The inform mode is 1 or 2 .</source>
        <translation>通知モードは 1 か 2 です。</translation>
    </message>
    <message>
        <source>Inform mode %1 .</source>
        <translation>通知モードは %1 です。</translation>
    </message>
    <message>
        <source>TEXT              send TEXT to the selected members (//TEXT sends /TEXT)
/list             the roster, with numbers; * marks the selected members
/select N ...     select roster entries;  /unselect N ... the other way round
/entries          the admission list, with record numbers
/entry ADDRESS    enter a dotted IPv4 ADDRESS into the admission list
/entry! TEXT      enter TEXT even though it is no such address
/delete ADDRESS   delete ADDRESS from the admission list
/inform 1|2       1: every datagram brings the window forward; 2: it does not
/end              the tray&apos;s End: asks first when members are present
/quit             close the window: every member is told, the server ends
                  (also at the end of the input, Ctrl+D, or Ctrl+C)
/help             this list</source>
        <translation>TEXT              選んだメンバーに TEXT を送ります（//TEXT で /TEXT を送ります）
/list             番号付きの参加者一覧。* は選ばれているメンバー
/select N ...     参加者を選びます。/unselect N ... は選択を外します
/entries          レコード番号付きの接続許可リスト
/entry ADDRESS    ドット区切りの IPv4 アドレス ADDRESS を接続許可リストに登録します
/entry! TEXT      アドレスでなくても TEXT をそのまま登録します
/delete ADDRESS   ADDRESS を接続許可リストから削除します
/inform 1|2       1: データグラムが届くたびにウィンドウを前面に出します。2: 出しません
/end              トレイの End と同じ。メンバーがいれば先に確認します
/quit             ウィンドウを閉じるのと同じ。全メンバーに知らせてサーバーを終了します
                  （入力の終わり、Ctrl+D、Ctrl+C でも同じ）
/help             この一覧</translation>
    </message>
</context>
<context>
    <name>ConsoleLineWriter</name>
    <message>
        <source>%1 takes %2 characters: %3</source>
        <translation>%1 は %2 文字までです: %3</translation>
    </message>
</context>
<context>
    <name>ConsoleOutput</name>
    <message numerus="yes">
        <source>%n lines of output were dropped: the terminal or pipe took no more .</source>
        <translation>
            <numerusform>端末またはパイプが受け付けなくなったため、出力 %n 行を破棄しました。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ConsoleStartQuestions</name>
    <message>
        <source>Plain text goes to the selected members; /help lists the commands .</source>
        <translation>普通に入力した文は選んだメンバーに送られます。/help でコマンドの一覧を表示します。</translation>
    </message>
</context>
<context>
    <name>ConsoleYesNoQuestion</name>
    <message>
        <source>Answer y or n .</source>
        <translation>y か n で答えてください。</translation>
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
    <name>DataFolder</name>
    <message>
        <source>cannot enter %1: %2</source>
        <translation>%1 に移動できません: %2</translation>
    </message>
    <message>
        <source>no data folder %1</source>
        <translation>データフォルダー %1 がありません</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>%1 を作成できません: %2</translation>
    </message>
</context>
<context>
    <name>EntrySender</name>
    <message>
        <source>&quot;%1&quot; is not an entry of the form handle/address/port</source>
        <translation>「%1」はハンドル名/アドレス/ポートの形のエントリーではありません</translation>
    </message>
</context>
<context>
    <name>Form1Controls</name>
    <message>
        <source>Transcript</source>
        <translation>会話</translation>
    </message>
    <message>
        <source>Roster</source>
        <translation>参加者一覧</translation>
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
    <name>NoticeBoxes</name>
    <message>
        <source>And 1 More Time Since This Box Opened .</source>
        <translation>このボックスが開いてから、さらに 1 回発生しました。</translation>
    </message>
    <message>
        <source>And %1 More Times Since This Box Opened .</source>
        <translation>このボックスが開いてから、さらに %1 回発生しました。</translation>
    </message>
</context>
<context>
    <name>OutgoingChat</name>
    <message>
        <source>This Message Was Not Sent To :</source>
        <translation>このメッセージは次の相手に送られませんでした:</translation>
    </message>
    <message>
        <source>  (Not A Handle/Address/Port Entry .)</source>
        <translation>  （ハンドル名/アドレス/ポートの形のエントリーではありません）</translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>it is a symbolic link</source>
        <translation>シンボリックリンクです</translation>
    </message>
    <message>
        <source>it is a FIFO, not a file</source>
        <translation>ファイルではなく FIFO です</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
</context>
<context>
    <name>RunLog</name>
    <message>
        <source>another program holds its lock</source>
        <translation>別のプログラムがロックしています</translation>
    </message>
    <message>
        <source>every run number already has its log file</source>
        <translation>すべての実行番号にログファイルがすでにあります</translation>
    </message>
    <message>
        <source>The file %1 cannot be written: %2.</source>
        <translation>ファイル %1 に書き込めません: %2</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The server does not start: it runs only with a run log, its record of every join and chat.</source>
        <translation><byte value="xd"/>
サーバーは起動しません。参加とチャットをすべて記録する実行ログがなければ動きません。</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The server runs on without a run log.</source>
        <translation><byte value="xd"/>
サーバーは実行ログなしで動作を続けます。</translation>
    </message>
    <message>
        <source>Run Log</source>
        <translation>実行ログ</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Lines that cannot be written are counted; writing goes on when the disk has room again.</source>
        <translation><byte value="xd"/>
書き込めない行は数えておき、ディスクに空きができれば書き込みを再開します。</translation>
    </message>
</context>
<context>
    <name>RunLogText</name>
    <message>
        <source>no run yet in %1</source>
        <translation>%1 にはまだ実行の記録がありません</translation>
    </message>
    <message>
        <source>no run yet in %1 (Log.ZQV is empty)</source>
        <translation>%1 にはまだ実行の記録がありません（Log.ZQV が空です）</translation>
    </message>
    <message>
        <source>can not read %1: %2</source>
        <translation>%1 を読み込めません: %2</translation>
    </message>
</context>
<context>
    <name>ServerStart</name>
    <message>
        <source>Port %1 Could Not Be Opened .<byte value="xd"/>
%2 .</source>
        <translation>ポート %1 を開けませんでした。<byte value="xd"/>
%2</translation>
    </message>
</context>
<context>
    <name>ServiceReadiness</name>
    <message>
        <source>Listening on UDP port %1; the server&apos;s own entry is %2/%1</source>
        <translation>UDP ポート %1 で待ち受けています。サーバー自身のエントリーは %2/%1 です</translation>
    </message>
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
    <name>SettingsWindow</name>
    <message>
        <source>Entry: add the address to the admission list</source>
        <translation>Entry: アドレスを接続許可リストに登録します</translation>
    </message>
    <message>
        <source>Delete: remove the address from the admission list</source>
        <translation>Delete: アドレスを接続許可リストから削除します</translation>
    </message>
    <message>
        <source>Entry or Delete: type an address first</source>
        <translation>Entry か Delete: 先にアドレスを入力してください</translation>
    </message>
    <message>
        <source>Client IP address</source>
        <translation>クライアントの IP アドレス</translation>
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
    <name>Subcommands</name>
    <message>
        <source>can not read Entry.ZQV: %1</source>
        <translation>Entry.ZQV を読み込めません: %1</translation>
    </message>
    <message>
        <source>Entered %1 .
</source>
        <translation>%1 を登録しました。
</translation>
    </message>
    <message>
        <source>Deleted %1 .
</source>
        <translation>%1 を削除しました。
</translation>
    </message>
    <message>
        <source>%1 is already listed</source>
        <translation>%1 はすでにリストにあります</translation>
    </message>
    <message>
        <source>%1 is not listed</source>
        <translation>%1 はリストにありません</translation>
    </message>
    <message>
        <source>can not write the output: %1</source>
        <translation>出力を書き込めません: %1</translation>
    </message>
</context>
<context>
    <name>SystemTrayLayer</name>
    <message>
        <source>tavrik-server: this desktop has no notification area (tray); the window minimises instead of hiding in it.
</source>
        <translation>tavrik-server: このデスクトップには通知領域（トレイ）がありません。ウィンドウは隠れる代わりに最小化されます。
</translation>
    </message>
</context>
<context>
    <name>TranscriptLine</name>
    <message>
        <source> [... cut, %1 characters in all]</source>
        <translation> [… 省略、全 %1 文字]</translation>
    </message>
</context>
<context>
    <name>UdpEndpoint</name>
    <message>
        <source>the server is already bound to a port</source>
        <translation>サーバーはすでにポートに割り当て済みです</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a port number from 0 to 65535</source>
        <translation>「%1」は 0～65535 のポート番号ではありません</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a dotted IPv4 address</source>
        <translation>「%1」はドット区切りの IPv4 アドレスではありません</translation>
    </message>
    <message>
        <source>%1 is not a port number from 1 to 65535</source>
        <translation>%1 は 1～65535 のポート番号ではありません</translation>
    </message>
    <message>
        <source>the datagram was cut</source>
        <translation>データグラムが途中で切れました</translation>
    </message>
</context>
<context>
    <name>WindowAttention</name>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>New arrivals while the window was not in front.</source>
        <translation>ウィンドウが前面にない間に新しいメッセージが届きました。</translation>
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
