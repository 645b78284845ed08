<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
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
    <name>ChatClient</name>
    <message>
        <source>%1 is here .</source>
        <translation>%1 さんが参加しました。</translation>
    </message>
    <message>
        <source>The member list is full (%1 entries): %2 is not listed .</source>
        <translation>メンバー一覧がいっぱいです（%1 件）。%2 さんは一覧に載りません。</translation>
    </message>
    <message>
        <source>%1 has left .</source>
        <translation>%1 さんが退出しました。</translation>
    </message>
    <message>
        <source>Joining %1:%2 as %3 .</source>
        <translation>%1:%2 に %3 として参加しています。</translation>
    </message>
    <message>
        <source>Joined the server %1 . Type a line to send it; /help lists the commands .</source>
        <translation>サーバー %1 に参加しました。行を入力すると送信します。/help でコマンドの一覧を表示します。</translation>
    </message>
    <message>
        <source>Left .</source>
        <translation>退出しました。</translation>
    </message>
    <message>
        <source>The server %1 has ended .</source>
        <translation>サーバー %1 が終了しました。</translation>
    </message>
    <message>
        <source>the server refused to let you in: </source>
        <translation>サーバーに参加を断られました: </translation>
    </message>
    <message>
        <source>you joined from the address %1, and the server lets in only the addresses on its admission list; --address A chooses another (on the server&apos;s own machine, a 127.0.0.x address that the list holds)</source>
        <translation>アドレス %1 から参加しようとしましたが、サーバーは接続許可リストにあるアドレスしか受け付けません。--address A で別のアドレスを選べます（サーバーと同じマシンでは、リストにある 127.0.0.x のアドレス）</translation>
    </message>
    <message>
        <source>no answer from the server at %1:%2 within %3 seconds</source>
        <translation>%1:%2 のサーバーから %3 秒以内に応答がありません</translation>
    </message>
    <message>
        <source>can not open port %1 on %2: %3</source>
        <translation>%2 のポート %1 を開けません: %3</translation>
    </message>
    <message>
        <source>can not send to %1:%2: %3</source>
        <translation>%1:%2 に送信できません: %3</translation>
    </message>
    <message>
        <source>can not tell the server that you leave: </source>
        <translation>退出をサーバーに伝えられません: </translation>
    </message>
    <message>
        <source>The server has not answered yet: &quot;%1&quot; is dropped .</source>
        <translation>サーバーがまだ応答していないため、「%1」は破棄しました。</translation>
    </message>
    <message>
        <source>Unknown command %1 ; /help lists the commands .</source>
        <translation>不明なコマンドです: %1 。/help でコマンドの一覧を表示します。</translation>
    </message>
    <message>
        <source>The line is cut to %1 characters .</source>
        <translation>行を %1 文字に切り詰めました。</translation>
    </message>
    <message>
        <source>Not sent to %1: %2</source>
        <translation>%1 さんに送れませんでした: %2</translation>
    </message>
    <message>
        <source>Nobody is selected: /list shows the members, /select N selects .</source>
        <translation>誰も選ばれていません。/list でメンバーを表示し、/select N で選びます。</translation>
    </message>
    <message>
        <source>The list is empty: the server has not answered yet .</source>
        <translation>一覧は空です。サーバーがまだ応答していません。</translation>
    </message>
    <message>
        <source>  (the server)</source>
        <translation>  （サーバー）</translation>
    </message>
    <message>
        <source>Give the numbers that /list shows, for example %1 1 2 .</source>
        <translation>/list で表示される番号を指定してください（例: %1 1 2）。</translation>
    </message>
    <message>
        <source>No such number in %1 ; /list shows the members .</source>
        <translation>%1 にない番号です。/list でメンバーを表示します。</translation>
    </message>
    <message>
        <source>TEXT           send TEXT to the selected entries (//TEXT sends /TEXT)</source>
        <translation>TEXT           選んだ相手に TEXT を送ります（//TEXT で /TEXT を送ります）</translation>
    </message>
    <message>
        <source>/list          the server (0) and the members; * marks the selected</source>
        <translation>/list          サーバー（0）とメンバー。* は選ばれている相手</translation>
    </message>
    <message>
        <source>/select N ...  select entries;  /unselect N ... the other way round</source>
        <translation>/select N ...  相手を選びます。/unselect N ... は選択を外します</translation>
    </message>
    <message>
        <source>/quit          leave (so do Ctrl+D, Ctrl+C, kill and a closed terminal)</source>
        <translation>/quit          退出します（Ctrl+D、Ctrl+C、kill、端末を閉じても同じ）</translation>
    </message>
    <message>
        <source>/help          this list</source>
        <translation>/help          この一覧</translation>
    </message>
</context>
<context>
    <name>ChatHistory</name>
    <message>
        <source>it is larger than any history this program writes</source>
        <translation>このプログラムが書く履歴より大きなファイルです</translation>
    </message>
    <message>
        <source>it is not UTF-8 text</source>
        <translation>UTF-8 のテキストではありません</translation>
    </message>
    <message>
        <source>a line of it does not begin with a time</source>
        <translation>時刻で始まらない行があります</translation>
    </message>
    <message>
        <source>the folder %1 can not be made</source>
        <translation>フォルダー %1 を作れません</translation>
    </message>
</context>
<context>
    <name>ChatMenus</name>
    <message>
        <source>&amp;Chat</source>
        <translation>チャット(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>チャット</translation>
    </message>
</context>
<context>
    <name>ChatProgram</name>
    <message>
        <source>Tavrik Chat</source>
        <translation>Tavrik チャット</translation>
    </message>
    <message>
        <source>The member list is full (%1 entries): %2 is not listed .</source>
        <translation>メンバー一覧がいっぱいです（%1 件）。%2 さんは一覧に載りません。</translation>
    </message>
    <message>
        <source>%1 has left .</source>
        <translation>%1 さんが退出しました。</translation>
    </message>
    <message>
        <source>%1 at %2:%3</source>
        <translation>%1（%2:%3 に参加中）</translation>
    </message>
    <message>
        <source>Not sent to %1: %2</source>
        <translation>%1 さんに送れませんでした: %2</translation>
    </message>
    <message>
        <source>Nobody is ticked in the member list: the line was not sent .</source>
        <translation>メンバー一覧で誰にもチェックが付いていないため、送信しませんでした。</translation>
    </message>
    <message>
        <source>The history of this server (%1) could not be read: %2 . It starts anew.</source>
        <translation>このサーバーの履歴 (%1) を読めませんでした: %2 。履歴は新しく始まります。</translation>
    </message>
    <message numerus="yes">
        <source>Earlier with this server, until %1 (the newest %n lines):</source>
        <translation>
            <numerusform>このサーバーでのこれまでのチャット、%1 まで (新しい %n 行):</numerusform>
        </translation>
    </message>
    <message>
        <source>The history can not be kept in %1: %2 .</source>
        <translation>履歴を %1 に保存できません: %2 。</translation>
    </message>
</context>
<context>
    <name>ChatSession</name>
    <message>
        <source>%1 datagrams were dropped: they came faster than they could be shown .</source>
        <translation>表示が追いつかないため、データグラム %1 個を破棄しました。</translation>
    </message>
    <message>
        <source>%1 datagrams were lost before %2: the system&apos;s receive buffer was full .</source>
        <translation>%2 までに、システムの受信バッファがいっぱいになり、データグラム %1 個が失われました。</translation>
    </message>
</context>
<context>
    <name>ChatTray</name>
    <message>
        <source>Tavrik Chat</source>
        <translation>Tavrik チャット</translation>
    </message>
    <message>
        <source>&amp;Show</source>
        <translation>表示(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Do not disturb</source>
        <translation>通知しない(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Join</source>
        <translation>参加(&amp;J)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <source>Tavrik Chat: 1 unread line</source>
        <translation>Tavrik チャット: 未読 1 行</translation>
    </message>
    <message>
        <source>Tavrik Chat: %1 unread lines</source>
        <translation>Tavrik チャット: 未読 %1 行</translation>
    </message>
    <message>
        <source>&amp;Leave</source>
        <translation>退出(&amp;L)</translation>
    </message>
</context>
<context>
    <name>ChatWindow</name>
    <message>
        <source>&amp;Join again</source>
        <translation>再参加(&amp;J)</translation>
    </message>
    <message>
        <source>Tavrik Chat</source>
        <translation>Tavrik チャット</translation>
    </message>
    <message>
        <source>Session status</source>
        <translation>接続の状態</translation>
    </message>
    <message>
        <source>Join again</source>
        <translation>再参加</translation>
    </message>
    <message>
        <source>&amp;Transcript:</source>
        <translation>会話(&amp;T):</translation>
    </message>
    <message>
        <source>Newest line</source>
        <translation>最新の行</translation>
    </message>
    <message>
        <source>Show &amp;transcript</source>
        <translation>会話を表示(&amp;T)</translation>
    </message>
    <message>
        <source>Show &amp;members</source>
        <translation>メンバーを表示(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Find…</source>
        <translation>検索(&amp;F)…</translation>
    </message>
</context>
<context>
    <name>ClientOptions</name>
    <message>
        <source>--handle NAME is needed</source>
        <translation>--handle NAME を指定してください</translation>
    </message>
    <message>
        <source>unknown argument %1</source>
        <translation>不明な引数です: %1</translation>
    </message>
    <message>
        <source>--server ADDRESS[:PORT] is needed</source>
        <translation>--server ADDRESS[:PORT] を指定してください</translation>
    </message>
    <message>
        <source>the server &quot;%1&quot; is not a dotted IPv4 address</source>
        <translation>サーバー「%1」はドット区切りの IPv4 アドレスではありません</translation>
    </message>
    <message>
        <source>the server&apos;s port in &quot;%1&quot; is not from 1 to 65535</source>
        <translation>「%1」のサーバーのポートが 1～65535 の範囲にありません</translation>
    </message>
    <message>
        <source>--port &quot;%1&quot; is not from 0 to 65535</source>
        <translation>--port「%1」が 0～65535 の範囲にありません</translation>
    </message>
    <message>
        <source>--address &quot;%1&quot; is not a dotted IPv4 address</source>
        <translation>--address「%1」はドット区切りの IPv4 アドレスではありません</translation>
    </message>
    <message>
        <source>  --server ADDRESS[:PORT]  the server&apos;s dotted IPv4 address and port (default %1)
  --handle NAME            your handle name: 1 to %2 characters, no &quot;/&quot;
  --port N                 your own UDP port (default: any free port)
  --address A              your own address, as the server and the members see it
                           (default: this host&apos;s address, as the server finds its own)
</source>
        <translation>  --server ADDRESS[:PORT]  サーバーのドット区切り IPv4 アドレスとポート（既定のポート: %1）
  --handle NAME            自分のハンドル名: 1～%2 文字、「/」は使えません
  --port N                 自分の UDP ポート（既定: 空いている任意のポート）
  --address A              サーバーとメンバーから見える自分のアドレス
                           （既定: サーバーが自分のアドレスを探すのと同じ方法で見つけた、このホストのアドレス）
</translation>
    </message>
    <message>
        <source>Usage: tavrik-client --server ADDRESS[:PORT] --handle NAME [--port N] [--address A]
       tavrik-client --help | --version
Joins a Tavrik chat server and chats in the terminal.
</source>
        <translation>使い方: tavrik-client --server ADDRESS[:PORT] --handle NAME [--port N] [--address A]
        tavrik-client --help | --version
Tavrik チャットサーバーに参加し、端末でチャットします。
</translation>
    </message>
    <message>
        <source>A typed line goes to the server and every member, or to those selected;
/help lists the commands (/list, /select N ..., /unselect N ..., /quit, /help).
Exit status: %1 left (/quit, end of input, INT, TERM, HUP) or the server ended;
  %2 refused, no answer from the server, or a socket failed; %3 a wrong command line.
</source>
        <translation>入力した行は、サーバーと全メンバー、または選んだメンバーに送られます。
/help でコマンドの一覧を表示します（/list、/select N ...、/unselect N ...、/quit、/help）。
終了ステータス: %1 退出した（/quit、入力の終わり、INT、TERM、HUP）またはサーバーが終了した;
  %2 参加を断られた、サーバーの応答がない、またはソケットの失敗; %3 コマンドラインの誤り。
</translation>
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
    <name>FindBar</name>
    <message>
        <source>F&amp;ind:</source>
        <translation>検索(&amp;I):</translation>
    </message>
    <message>
        <source>Find in the transcript</source>
        <translation>会話の中を検索</translation>
    </message>
    <message>
        <source>Enter or F3 finds the next place, Escape closes</source>
        <translation>Enter か F3 で次を検索、Escape で閉じます</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>次へ(&amp;N)</translation>
    </message>
    <message>
        <source>Find the next place</source>
        <translation>次を検索</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Close the find bar</source>
        <translation>検索バーを閉じる</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>見つかりません</translation>
    </message>
    <message>
        <source>Not found: %1</source>
        <translation>見つかりません: %1</translation>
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
    <name>JoinDialog</name>
    <message>
        <source>&amp;Join</source>
        <translation>参加(&amp;J)</translation>
    </message>
    <message>
        <source>Join a Tavrik chat</source>
        <translation>Tavrik チャットに参加</translation>
    </message>
    <message>
        <source>Server address</source>
        <translation>サーバーのアドレス</translation>
    </message>
    <message>
        <source>for example 192.168.0.2</source>
        <translation>例: 192.168.0.2</translation>
    </message>
    <message>
        <source>Server port</source>
        <translation>サーバーのポート</translation>
    </message>
    <message>
        <source>Your handle</source>
        <translation>ハンドル名</translation>
    </message>
    <message>
        <source>Your address</source>
        <translation>自分のアドレス</translation>
    </message>
    <message>
        <source>&amp;Server address:</source>
        <translation>サーバーのアドレス(&amp;S):</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>ポート(&amp;P):</translation>
    </message>
    <message>
        <source>Your &amp;handle:</source>
        <translation>ハンドル名(&amp;H):</translation>
    </message>
    <message>
        <source>Your &amp;address:</source>
        <translation>自分のアドレス(&amp;A):</translation>
    </message>
    <message>
        <source>Join status</source>
        <translation>参加の状態</translation>
    </message>
    <message>
        <source>Time left for the server&apos;s answer</source>
        <translation>サーバーの応答を待つ残り時間</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <source>Give the server&apos;s address as four numbers with dots, for example 192.168.0.2.</source>
        <translation>サーバーのアドレスを、4 つの数字をドットで区切って入力してください（例: 192.168.0.2）。</translation>
    </message>
    <message>
        <source>Give your handle: the name the others see, 1 to %1 characters.</source>
        <translation>ハンドル名（ほかの人に見える名前）を 1～%1 文字で入力してください。</translation>
    </message>
    <message>
        <source>Give your own address as four numbers with dots, one of this computer&apos;s.</source>
        <translation>自分のアドレスを、4 つの数字をドットで区切って入力してください（このコンピューターのアドレスのどれか）。</translation>
    </message>
    <message>
        <source>&amp;Try again</source>
        <translation>もう一度(&amp;T)</translation>
    </message>
</context>
<context>
    <name>JoinWords</name>
    <message>
        <source>Waiting for the server at %1 to answer …</source>
        <translation>%1 のサーバーの応答を待っています…</translation>
    </message>
    <message>
        <source>Joined the server %1.</source>
        <translation>サーバー %1 に参加しました。</translation>
    </message>
    <message>
        <source>The server at %1 refused you: this address is not on the server&apos;s admission list (%2). Ask the server&apos;s operator to admit %2, or choose another of your addresses.</source>
        <translation>%1 のサーバーに参加を断られました。このアドレス（%2）はサーバーの接続許可リストにありません。サーバーの管理者に %2 の許可を頼むか、自分の別のアドレスを選んでください。</translation>
    </message>
    <message>
        <source>No answer from the server at %1 within %2 seconds. The server may not run, or a firewall may block UDP port %3 (see &quot;The firewall&quot; in the README).</source>
        <translation>%1 のサーバーから %2 秒以内に応答がありません。サーバーが動いていないか、ファイアウォールが UDP ポート %3 を遮断している可能性があります（README の「The firewall」を参照してください）。</translation>
    </message>
    <message>
        <source>Can not open a UDP port on %1: %2.</source>
        <translation>%1 で UDP ポートを開けません: %2</translation>
    </message>
    <message>
        <source>Can not send to the server at %1: %2.</source>
        <translation>%1 のサーバーに送信できません: %2</translation>
    </message>
    <message>
        <source>The server %1 has ended the chat.</source>
        <translation>サーバー %1 がチャットを終了しました。</translation>
    </message>
    <message>
        <source>You have left the chat.</source>
        <translation>チャットから退出しました。</translation>
    </message>
    <message>
        <source>You have left the chat, but the server could not be told: %1.</source>
        <translation>チャットから退出しましたが、サーバーに伝えられませんでした: %1</translation>
    </message>
</context>
<context>
    <name>MemberPanel</name>
    <message>
        <source>A&amp;ll</source>
        <translation>すべて(&amp;L)</translation>
    </message>
    <message>
        <source>N&amp;one</source>
        <translation>なし(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Members (tick who gets your lines):</source>
        <translation>メンバー（送る相手にチェック）(&amp;M):</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>メンバー</translation>
    </message>
    <message>
        <source>Space ticks or clears the member a line is sent to</source>
        <translation>スペースキーで、送る相手のチェックを付け外しします</translation>
    </message>
    <message>
        <source>Send to all</source>
        <translation>全員に送る</translation>
    </message>
    <message>
        <source>Send to none</source>
        <translation>誰にも送らない</translation>
    </message>
    <message>
        <source>%1 (the server, %2)</source>
        <translation>%1（サーバー、%2）</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>%1 (you, %2:%3)</source>
        <translation>%1 (あなた、%2:%3)</translation>
    </message>
</context>
<context>
    <name>MessageLine</name>
    <message>
        <source>&amp;Send</source>
        <translation>送信(&amp;S)</translation>
    </message>
    <message>
        <source>M&amp;essage:</source>
        <translation>メッセージ(&amp;E):</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>Characters used of the line</source>
        <translation>使用済みの文字数</translation>
    </message>
    <message>
        <source>Problem with the message</source>
        <translation>メッセージの問題</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>送信</translation>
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
    <name>TranscriptView</name>
    <message>
        <source>Transcript</source>
        <translation>会話</translation>
    </message>
</context>
<context>
    <name>TranscriptWords</name>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 ほか %n 人</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 is here .</source>
        <translation>%1 さんが参加しました。</translation>
    </message>
    <message numerus="yes">
        <source>%n members are here: %1 .</source>
        <translation>
            <numerusform>%n 人のメンバーがいます: %1 。</numerusform>
        </translation>
    </message>
    <message>
        <source>To %1&gt; %2</source>
        <translation>To %1&gt; %2</translation>
    </message>
    <message>
        <source>everybody</source>
        <translation>全員</translation>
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
    <name>main</name>
    <message>
        <source>tavrik-client: %1
See tavrik-client --help .
</source>
        <translation>tavrik-client: %1
tavrik-client --help を参照してください。
</translation>
    </message>
    <message>
        <source>Usage: tavrik-chat [--server ADDRESS[:PORT] --handle NAME [--port N] [--address A]]
       tavrik-chat --help | --version
Joins a Tavrik chat server from the desktop. Without --server and --handle a dialog
asks, offering what was used last.
</source>
        <translation>使い方: tavrik-chat [--server ADDRESS[:PORT] --handle NAME [--port N] [--address A]]
        tavrik-chat --help | --version
デスクトップから Tavrik チャットサーバーに参加します。--server と --handle がなければ、
前回の内容を入れたダイアログで尋ねます。
</translation>
    </message>
    <message>
        <source>tavrik-chat: %1
See tavrik-chat --help .
</source>
        <translation>tavrik-chat: %1
tavrik-chat --help を参照してください。
</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Tavrik Chat</source>
        <translation>Tavrik チャット</translation>
    </message>
    <message>
        <source>tavrik-chat: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set);
  tavrik-client joins a server from a terminal.
</source>
        <translation>tavrik-chat: ウィンドウを表示するディスプレイがありません (DISPLAY も WAYLAND_DISPLAY も設定されていません)。
  端末からは tavrik-client でサーバーに参加できます。
</translation>
    </message>
</context>
</TS>
