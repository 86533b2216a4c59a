<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Flowtally help</source>
        <translation>Flowtally 帮助</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CLinkStatic</name>
    <message>
        <source>The operating system is out
of memory or resources.</source>
        <translation>操作系统内存或资源不足。</translation>
    </message>
    <message>
        <source>The specified file was not found.</source>
        <translation>找不到指定的文件。</translation>
    </message>
    <message>
        <source>The specified path was not found.</source>
        <translation>找不到指定的路径。</translation>
    </message>
    <message>
        <source>The operating system denied
access to the specified file.</source>
        <translation>操作系统拒绝访问
指定的文件。</translation>
    </message>
    <message>
        <source>There was not enough memory to complete the operation.</source>
        <translation>内存不足，无法完成此操作。</translation>
    </message>
    <message>
        <source>The .EXE file is invalid
(non-Win32 .EXE or error in .EXE image).</source>
        <translation>.EXE 文件无效
（不是 Win32 .EXE 或 .EXE 映像有错误）。</translation>
    </message>
    <message>
        <source>A sharing violation occurred. </source>
        <translation>发生共享冲突。</translation>
    </message>
    <message>
        <source>The filename association is
incomplete or invalid.</source>
        <translation>文件名关联
不完整或无效。</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because the request timed out.</source>
        <translation>无法完成 DDE 事务，
因为请求超时。</translation>
    </message>
    <message>
        <source>The DDE transaction failed.</source>
        <translation>DDE 事务失败。</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because other DDE transactions
were being processed.</source>
        <translation>无法完成 DDE 事务，
因为正在处理其他 DDE 事务。</translation>
    </message>
    <message>
        <source>There is no application associated
with the given filename extension.</source>
        <translation>没有与此文件扩展名
关联的应用程序。</translation>
    </message>
    <message>
        <source>The specified dynamic-link library was not found.</source>
        <translation>找不到指定的动态链接库。</translation>
    </message>
    <message>
        <source>Unknown Error (%1) occurred.</source>
        <translation>发生未知错误 (%1)。</translation>
    </message>
    <message>
        <source>Unable to open hyperlink:

</source>
        <translation>无法打开超链接：

</translation>
    </message>
</context>
<context>
    <name>CaptureSetupFailure</name>
    <message>
        <source>Error [%1]</source>
        <translation>错误 [%1]</translation>
    </message>
    <message>
        <source>Can&apos;t setup network interface. Run the program under Administrator&apos;s rights or try another interface. (Right click -&gt; Options... -&gt; Network interface)</source>
        <translation>无法设置网络接口。请以管理员权限运行程序，或换一个接口。（右键单击 -&gt; 选项... -&gt; 网络接口）</translation>
    </message>
</context>
<context>
    <name>DialogLocale</name>
    <message>
        <source>%1 %2</source>
        <extracomment>A calendar month in the statistics: %1 the month&apos;s name, %2 its year.</extracomment>
        <translation>%2年%1</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <extracomment>A billing period in the statistics: its first and its last day.</extracomment>
        <translation>%1 至 %2</translation>
    </message>
</context>
<context>
    <name>ExportRows</name>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV 文件 (*.csv)</translation>
    </message>
    <message>
        <source>Can&apos;t export the statistics to %1: %2</source>
        <translation>无法将统计数据导出到 %1：%2</translation>
    </message>
</context>
<context>
    <name>LimitAlerts</name>
    <message>
        <source>%1 of %2 since %3.</source>
        <translation>自 %3 起已用 %1，共 %2。</translation>
    </message>
    <message>
        <source>Data limit reached</source>
        <translation>已达到流量上限</translation>
    </message>
    <message>
        <source>This month&apos;s traffic has reached its limit: %1</source>
        <translation>本月流量已达到上限：%1</translation>
    </message>
    <message>
        <source>Data limit almost reached</source>
        <translation>即将达到流量上限</translation>
    </message>
    <message>
        <source>This month&apos;s traffic has passed %1 % of its limit: %2</source>
        <translation>本月流量已超过上限的 %1 %：%2</translation>
    </message>
</context>
<context>
    <name>MeterMenu</name>
    <message>
        <source>Options...</source>
        <translation>选项...</translation>
    </message>
    <message>
        <source>Statistics...</source>
        <translation>统计...</translation>
    </message>
    <message>
        <source>Online help</source>
        <translation>在线帮助</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>关于...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>MeterPicture</name>
    <message>
        <source>Max rate: </source>
        <translation>最大速率：</translation>
    </message>
    <message>
        <source>Curr rate: </source>
        <translation>当前速率：</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>Can&apos;t save configuration to a file!</source>
        <translation>无法将配置保存到文件！</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>TrafficToolTip</name>
    <message>
        <source>Download: </source>
        <translation>下载：</translation>
    </message>
    <message>
        <source>Upload: </source>
        <translation>上传：</translation>
    </message>
    <message>
        <source>Today: %1 down, %2 up</source>
        <translation>今天：下载 %1，上传 %2</translation>
    </message>
    <message>
        <source>This month: %1 of %2</source>
        <translation>本月：%1 / %2</translation>
    </message>
</context>
<context>
    <name>TrayToolTip</name>
    <message>
        <source>Not counting: flowtally-capture is not installed</source>
        <translation>未在统计：未安装 flowtally-capture</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture cannot be run</source>
        <translation>未在统计：无法运行 flowtally-capture</translation>
    </message>
    <message>
        <source>Not counting: no interface holds the watched address</source>
        <translation>未在统计：没有接口持有所监视的地址</translation>
    </message>
    <message>
        <source>Not counting: %1</source>
        <translation>未在统计：%1</translation>
    </message>
    <message>
        <source>Not counting IPv6: the interface&apos;s IPv6 addresses cannot be followed (%1)</source>
        <translation>未在统计 IPv6：无法跟踪该接口的 IPv6 地址（%1）</translation>
    </message>
    <message>
        <source>%1 datagram dropped</source>
        <translation>丢弃了 %1 个数据报</translation>
    </message>
    <message>
        <source>%1 datagrams dropped</source>
        <translation>丢弃了 %1 个数据报</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture lacks the right to capture (CAP_NET_RAW, and CAP_BPF for the kernel&apos;s counter)</source>
        <translation>未在统计：flowtally-capture 没有抓包权限（CAP_NET_RAW，内核计数器还需要 CAP_BPF）</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture does not answer</source>
        <translation>未在统计：flowtally-capture 没有响应</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture ended without counting</source>
        <translation>未在统计：flowtally-capture 未计数就已退出</translation>
    </message>
</context>
<context>
    <name>flowtally::BillingGroup</name>
    <message>
        <source>Billing month and data limit: </source>
        <translation>计费月份和流量上限：</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>无上限</translation>
    </message>
    <message>
        <source>Monthly &amp;limit:</source>
        <translation>每月上限(&amp;L)：</translation>
    </message>
    <message>
        <source>Month starts on &amp;day:</source>
        <translation>每月起始日(&amp;D)：</translation>
    </message>
    <message>
        <source>&amp;Warn at:</source>
        <translation>警告阈值(&amp;W)：</translation>
    </message>
</context>
<context>
    <name>flowtally::CMeterDlg</name>
    <message>
        <source>Can&apos;t load icon</source>
        <translation>无法加载图标</translation>
    </message>
</context>
<context>
    <name>flowtally::COptionsDlg</name>
    <message>
        <source>Choose a network interface from the list.</source>
        <translation>请从列表中选择一个网络接口。</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Run on startup</source>
        <translation>开机启动</translation>
    </message>
    <message>
        <source>Network interface: </source>
        <translation>网络接口：</translation>
    </message>
    <message>
        <source>Transparent text</source>
        <translation>透明文字</translation>
    </message>
    <message>
        <source>Count IPv6 traffic</source>
        <translation>统计 IPv6 流量</translation>
    </message>
    <message>
        <source>Remember position</source>
        <translation>记住位置</translation>
    </message>
</context>
<context>
    <name>flowtally::CStatsDlg</name>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>&amp;Days</source>
        <translation>按日(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Months</source>
        <translation>按月(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Chart</source>
        <translation>图表(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>导出(&amp;E)...</translation>
    </message>
</context>
<context>
    <name>flowtally::ChartView</name>
    <message>
        <source>%1: downloaded %2, uploaded %3</source>
        <translation>%1：下载 %2，上传 %3</translation>
    </message>
</context>
<context>
    <name>flowtally::StatsDlgRows</name>
    <message>
        <source>Total</source>
        <translation>合计</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Uploaded</source>
        <translation>上传</translation>
    </message>
</context>
<context>
    <name>flowtally::UnitsGroup</name>
    <message>
        <source>Units: </source>
        <translation>单位：</translation>
    </message>
    <message>
        <source>bits per second</source>
        <translation>比特每秒</translation>
    </message>
    <message>
        <source>bytes per second</source>
        <translation>字节每秒</translation>
    </message>
    <message>
        <source>&amp;Rates in:</source>
        <translation>速率单位(&amp;R)：</translation>
    </message>
    <message>
        <source>&amp;Kilo is:</source>
        <translation>千的进制(&amp;K)：</translation>
    </message>
</context>
</TS>
