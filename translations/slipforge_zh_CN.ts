<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>FailureReport</name>
    <message>
        <source>The document could not be printed or shown, and its job file has been kept. Correct the problem below, then send the job again.</source>
        <translation>文档未能打印或预览，作业文件已保留。请按下面的提示排除问题，然后重新发送作业。</translation>
    </message>
</context>
<context>
    <name>ProgramHelp</name>
    <message>
        <source>Usage: slipforge JOB DELIMARG QUOTEARG
Prints the customer document that the job file JOB asks for, or shows it in a print preview, then deletes the job file.

  JOB       the job file (GBK text)
  DELIMARG  its 16th character is the records&apos; field delimiter; &quot;,&quot; when the argument is shorter or that character is a blank
  QUOTEARG  its 15th character is the records&apos; quote character; &apos;&quot;&apos; when the argument is shorter, that character is a blank or it is &quot;@&quot;

  slipforge --check    checks the settings file, the pictures, the fonts and the printers
  slipforge --help     shows this help
  slipforge --version  shows the version

Exit status: 0 when the job is done, also when its first line names no document; 1 when the job failed, which keeps its job file. With --check: 0 when everything is ready, 1 otherwise.
</source>
        <translation>用法：slipforge JOB DELIMARG QUOTEARG
打印作业文件 JOB 所要求的客户文档，或在打印预览中显示，然后删除作业文件。

  JOB       作业文件（GBK 文本）
  DELIMARG  其第 16 个字符为记录的字段分隔符；参数不足 16 个字符或该字符为空白时为 &quot;,&quot;
  QUOTEARG  其第 15 个字符为记录的引号字符；参数不足 15 个字符、该字符为空白或为 &quot;@&quot; 时为 &apos;&quot;&apos;

  slipforge --check    检查设置文件、图片、字体和打印机
  slipforge --help     显示本帮助
  slipforge --version  显示版本

退出状态：作业完成时为 0，作业文件第一行未指定任何文档时也为 0；作业失败时为 1，作业文件予以保留。使用 --check 时：一切就绪为 0，否则为 1。
</translation>
    </message>
</context>
<context>
    <name>SetupCheck</name>
    <message>
        <source>Settings file %1</source>
        <translation>设置文件 %1</translation>
    </message>
    <message>
        <source>empty: write the company&apos;s %1 after &quot;%2=&quot; in the [footer] section.</source>
        <translation>为空：请在 [footer] 节的 &quot;%2=&quot; 之后填写公司的%1。</translation>
    </message>
    <message>
        <source>still the example &quot;%1&quot;: write the company&apos;s %2 after &quot;%3=&quot; in the [footer] section.</source>
        <translation>仍是示例值 &quot;%1&quot;：请在 [footer] 节的 &quot;%3=&quot; 之后填写公司的%2。</translation>
    </message>
    <message>
        <source>customer-service telephone number</source>
        <translation>客服电话号码</translation>
    </message>
    <message>
        <source>web address</source>
        <translation>网址</translation>
    </message>
    <message>
        <source>Picture folder %1</source>
        <translation>图片文件夹 %1</translation>
    </message>
    <message>
        <source>missing: create the folder and put the company&apos;s bitmaps in it.</source>
        <translation>缺失：请创建该文件夹，并将公司的位图放入其中。</translation>
    </message>
    <message>
        <source>missing (%1): the documents print without it. Put the company&apos;s bitmap here.</source>
        <translation>缺失（%1）：文档打印时将不含此图片。请将公司的位图放在此处。</translation>
    </message>
    <message>
        <source>found (%1), %2 × %3 pixels</source>
        <translation>已找到（%1），%2 × %3 像素</translation>
    </message>
    <message>
        <source>banner of document type %1</source>
        <translation>文档类型 %1 的横幅图片</translation>
    </message>
    <message>
        <source>seal of document type %1</source>
        <translation>文档类型 %1 的印章图片</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>none of %1 is installed: install the package %2.</source>
        <translation>%1 均未安装：请安装软件包 %2。</translation>
    </message>
    <message>
        <source>drawn with %1</source>
        <translation>使用字体 %1</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>print service</source>
        <translation>打印服务</translation>
    </message>
    <message>
        <source>%1 does not answer%2: start CUPS (systemctl start cups) or name the scheduler in CUPS_SERVER.</source>
        <translation>%1 无响应%2：请启动 CUPS（systemctl start cups），或在 CUPS_SERVER 中指定调度程序。</translation>
    </message>
    <message>
        <source>%1 answers</source>
        <translation>%1 已响应</translation>
    </message>
    <message>
        <source>default printer</source>
        <translation>默认打印机</translation>
    </message>
    <message>
        <source>no printer is installed: add one (lpadmin -p PRINTER -E ...).</source>
        <translation>未安装任何打印机：请添加一台（lpadmin -p PRINTER -E ...）。</translation>
    </message>
    <message>
        <source>none is chosen: choose one (lpadmin -d PRINTER, or lpoptions -d PRINTER for one user).</source>
        <translation>尚未选定：请选定一台（lpadmin -d PRINTER；仅为单个用户设置时用 lpoptions -d PRINTER）。</translation>
    </message>
    <message>
        <source>%1 does not accept jobs: let it (cupsaccept %1).</source>
        <translation>%1 不接受作业：请让它接受作业（cupsaccept %1）。</translation>
    </message>
    <message>
        <source>%1 is stopped%2: start it (cupsenable %1).</source>
        <translation>%1 已停止%2：请启用它（cupsenable %1）。</translation>
    </message>
    <message>
        <source>%1 accepts jobs</source>
        <translation>%1 可以接受作业</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>PROBLEM</source>
        <translation>问题</translation>
    </message>
    <message>
        <source>Ready to render.
</source>
        <translation>已就绪，可以渲染输出。
</translation>
    </message>
    <message numerus="yes">
        <source>Not ready to render: %n problem(s).
</source>
        <translation>
            <numerusform>尚未就绪，不能渲染输出：共有 %n 个问题。
</numerusform>
        </translation>
    </message>
    <message>
        <source>Ready to print.
</source>
        <translation>已就绪，可以打印。
</translation>
    </message>
    <message numerus="yes">
        <source>Not ready to print: %n problem(s).
</source>
        <translation>
            <numerusform>尚未就绪，不能打印：共有 %n 个问题。
</numerusform>
        </translation>
    </message>
    <message>
        <source>Settings folder</source>
        <translation>设置文件夹</translation>
    </message>
    <message>
        <source>%1. Every job fails until the program can find it.</source>
        <translation>%1。在程序能找到它之前，所有作业都会失败。</translation>
    </message>
    <message>
        <source>%1. Every job fails until this is put right: make it a readable file of at most 64 KiB with a [footer] section holding &quot;hotline=&quot; and &quot;website=&quot;.</source>
        <translation>%1。在此问题解决之前，所有作业都会失败：请将它改为一个可读取、不超过 64 KiB 的文件，其中的 [footer] 节须包含 &quot;hotline=&quot; 和 &quot;website=&quot;。</translation>
    </message>
    <message>
        <source>missing: the footers print without the company&apos;s telephone number and web address. Write the file with a [footer] section holding &quot;hotline=&quot; and &quot;website=&quot;.</source>
        <translation>缺失：页脚将不带公司的电话号码和网址打印。请写好此文件，其中的 [footer] 节须包含 &quot;hotline=&quot; 和 &quot;website=&quot;。</translation>
    </message>
    <message>
        <source>not a valid bitmap (%1): %2; every such job fails. Replace it with a Windows bitmap.</source>
        <translation>不是有效的位图（%1）：%2；所有此类作业都会失败。请换成 Windows 位图（BMP）文件。</translation>
    </message>
    <message>
        <source>a folder, not a bitmap (%1): the documents print without the picture. Put the company&apos;s bitmap in its place.</source>
        <translation>是文件夹而不是位图（%1）：文档打印时将不含此图片。请在此处换上公司的位图。</translation>
    </message>
    <message>
        <source>not a regular file (%1): the documents print without the picture. Put the company&apos;s bitmap in its place.</source>
        <translation>不是普通文件（%1）：文档打印时将不含此图片。请在此处换上公司的位图。</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Qt&apos;s texts</source>
        <translation>Qt 自带文字</translation>
    </message>
    <message>
        <source>English, built in</source>
        <translation>英文，内置</translation>
    </message>
    <message>
        <source>Chinese, from %1</source>
        <translation>中文，来自 %1</translation>
    </message>
    <message>
        <source>Chinese is missing from %1 (%2.qm): Qt&apos;s dialogs and buttons speak English. Install the package qt6-translations-l10n.</source>
        <translation>%1 中缺少中文（%2.qm）：Qt 的对话框和按钮将显示英文。请安装软件包 qt6-translations-l10n。</translation>
    </message>
</context>
<context>
    <name>slipforge::app::TfrmSlipforgeCC</name>
    <message>
        <source>The job file &quot;%1&quot; is not the file this job read (a new job was written under its name); it is kept</source>
        <translation>作业文件 &quot;%1&quot; 已不是本作业读取的那个文件（已有新作业以同一名称写入），该文件予以保留</translation>
    </message>
</context>
<context>
    <name>slipforge::printing::CupsPrintJob</name>
    <message>
        <source>creating the job</source>
        <translation>创建作业</translation>
    </message>
    <message>
        <source>starting the document</source>
        <translation>开始发送文档</translation>
    </message>
    <message>
        <source>sending the document</source>
        <translation>发送文档</translation>
    </message>
    <message>
        <source>finishing the document</source>
        <translation>结束发送文档</translation>
    </message>
    <message>
        <source>The print service did not confirm that job %1 on &quot;%2&quot; is cancelled (%3); look at the print queue (lpstat -o) before sending the job again</source>
        <translation>打印服务未确认打印机 &quot;%2&quot; 上的作业 %1 已取消（%3）；再次发送该作业之前，请先查看打印队列（lpstat -o）</translation>
    </message>
</context>
<context>
    <name>slipforge::printing::PreviewWindow</name>
    <message>
        <source>Print preview</source>
        <translation>打印预览</translation>
    </message>
    <message>
        <source>First</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>第一页</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>末页</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>最后一页</translation>
    </message>
    <message>
        <source>Whole page</source>
        <translation>整页</translation>
    </message>
    <message>
        <source>Show the whole page</source>
        <translation>显示整页</translation>
    </message>
    <message>
        <source>100 %</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Show the page at its real size</source>
        <translation>按实际大小显示</translation>
    </message>
    <message>
        <source>Page width</source>
        <translation>页宽</translation>
    </message>
    <message>
        <source>Fit the page width to the window</source>
        <translation>按窗口宽度显示页面</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Printer setup...</source>
        <translation>打印设置...</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Print the document</source>
        <translation>打印文档</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Close the preview</source>
        <translation>关闭预览</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>第 %1 页，共 %2 页</translation>
    </message>
    <message>
        <source>Page %1 of ?</source>
        <translation>第 %1 页，共 ? 页</translation>
    </message>
    <message>
        <source>Save as PDF...</source>
        <translation>另存为 PDF...</translation>
    </message>
    <message>
        <source>Save a PDF copy of the document</source>
        <translation>将文档另存为 PDF 副本</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>另存为 PDF</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF 文件 (*.pdf)</translation>
    </message>
    <message>
        <source>Sent to printer &quot;%1&quot; as job %2</source>
        <translation>已发送到打印机“%1”，作业号 %2</translation>
    </message>
    <message>
        <source>Go to page</source>
        <translation>转到页</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Choose the printer that prints this document</source>
        <translation>选择打印本文档的打印机</translation>
    </message>
</context>
<context>
    <name>slipforge::printing::PrintFailureText</name>
    <message>
        <source>The print service is not running, so nothing can be printed. Call the administrator, then send the job again.</source>
        <translation>打印服务没有运行，无法打印。请联系管理员，然后重新发送作业。</translation>
    </message>
    <message>
        <source>No connection to the print service (CUPS) at &quot;%1&quot;. Start it: systemctl start cups</source>
        <translation>无法连接位于 &quot;%1&quot; 的打印服务（CUPS）。启动命令：systemctl start cups</translation>
    </message>
    <message>
        <source>The print service (CUPS) at &quot;%1&quot; took the connection but gave no answer within %2 seconds. Restart it: systemctl restart cups</source>
        <translation>位于 &quot;%1&quot; 的打印服务（CUPS）接受了连接，但 %2 秒内没有应答。重启命令：systemctl restart cups</translation>
    </message>
    <message>
        <source>The print service (CUPS) at &quot;%1&quot; gave no answer within %2 seconds (%3). Restart it: systemctl restart cups</source>
        <translation>位于 &quot;%1&quot; 的打印服务（CUPS）%2 秒内没有应答（%3）。重启命令：systemctl restart cups</translation>
    </message>
    <message>
        <source>The print service does not answer, so nothing can be printed. Call the administrator, then send the job again.</source>
        <translation>打印服务没有响应，无法打印。请联系管理员，然后重新发送作业。</translation>
    </message>
    <message>
        <source>No printer is installed. Call the administrator to add one, then send the job again.</source>
        <translation>尚未安装打印机。请联系管理员添加一台，然后重新发送作业。</translation>
    </message>
    <message>
        <source>The print service (CUPS) at &quot;%1&quot; has no print queue. Add one: lpadmin -p PRINTER -E -v URI -m everywhere</source>
        <translation>位于 &quot;%1&quot; 的打印服务（CUPS）没有打印队列。添加命令：lpadmin -p PRINTER -E -v URI -m everywhere</translation>
    </message>
    <message>
        <source>No printer is chosen for printing. In the print preview, choose one with Printer setup; otherwise call the administrator.</source>
        <translation>尚未选定用于打印的打印机。在打印预览中，请用“打印设置”选择一台；否则请联系管理员。</translation>
    </message>
    <message>
        <source>No default destination is set. Set one: lpoptions -d PRINTER (this user) or lpadmin -d PRINTER (everyone)</source>
        <translation>未设置默认打印目标。设置命令：lpoptions -d PRINTER（当前用户）或 lpadmin -d PRINTER（所有用户）</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; no longer exists. Choose another printer with Printer setup and print again.</source>
        <translation>打印机 &quot;%1&quot; 已不存在。请用“打印设置”选择另一台打印机，然后重新打印。</translation>
    </message>
    <message>
        <source>The print service (CUPS) has no queue &quot;%1&quot;. List the queues: lpstat -p</source>
        <translation>打印服务（CUPS）中没有队列 &quot;%1&quot;。列出队列：lpstat -p</translation>
    </message>
    <message>
        <source>CUPS: %1. Let the queue take jobs: cupsaccept %2</source>
        <translation>CUPS：%1。让该队列接受作业：cupsaccept %2</translation>
    </message>
    <message>
        <source>CUPS: %1 (the printer says: %2). Let the queue take jobs: cupsaccept %3</source>
        <translation>CUPS：%1（打印机提示：%2）。让该队列接受作业：cupsaccept %3</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; does not take jobs now. Choose another printer with Printer setup, or call the administrator.</source>
        <translation>打印机 &quot;%1&quot; 目前不接受作业。请用“打印设置”选择另一台打印机，或联系管理员。</translation>
    </message>
    <message>
        <source>You may not print on the printer &quot;%1&quot;. Choose another printer with Printer setup, or call the administrator.</source>
        <translation>您无权使用打印机 &quot;%1&quot;。请用“打印设置”选择另一台打印机，或联系管理员。</translation>
    </message>
    <message>
        <source>CUPS: %1. Allow this user: lpadmin -p %2 -u allow:USER</source>
        <translation>CUPS：%1。允许该用户：lpadmin -p %2 -u allow:USER</translation>
    </message>
    <message>
        <source>Printing on &quot;%1&quot; failed. Check the printer and send the job again; if it fails again, call the administrator.</source>
        <translation>在 &quot;%1&quot; 上打印失败。请检查打印机并重新发送作业；如果再次失败，请联系管理员。</translation>
    </message>
    <message>
        <source>CUPS, while %1: %2. Look at the queue: lpstat -l -p %3</source>
        <translation>CUPS，%1时：%2。查看队列：lpstat -l -p %3</translation>
    </message>
    <message>
        <source>Printing was cancelled. Send the job again to print it.</source>
        <translation>打印已取消。如需打印，请重新发送作业。</translation>
    </message>
    <message>
        <source>The job was cancelled at the clerk&apos;s request and removed from the print queue</source>
        <translation>作业已按操作员的要求取消，并已从打印队列中删除</translation>
    </message>
</context>
<context>
    <name>slipforge::printing::PrintProgressWindow</name>
    <message>
        <source>Connecting to the print service...</source>
        <translation>正在连接打印服务...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>正在打印</translation>
    </message>
    <message>
        <source>Printing page %1</source>
        <translation>正在打印第 %1 页</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>第 %1 页，共 %2 页</translation>
    </message>
    <message>
        <source>Waiting for the print service to take the job...</source>
        <translation>正在等待打印服务接收作业...</translation>
    </message>
</context>
<context>
    <name>slipforge::printing::PrinterSetupDialog</name>
    <message>
        <source>Printer setup</source>
        <translation>打印设置</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>打印机</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Takes jobs</source>
        <translation>接收作业</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>说明</translation>
    </message>
    <message>
        <source>Use this printer</source>
        <translation>使用此打印机</translation>
    </message>
    <message>
        <source>Prints from the preview go to the printer chosen here.</source>
        <translation>从预览中打印的文档将发送到这里选定的打印机。</translation>
    </message>
    <message>
        <source>No printer is installed; add one to the print service (CUPS).</source>
        <translation>未安装任何打印机；请在打印服务（CUPS）中添加一台。</translation>
    </message>
    <message>
        <source>%1 (default)</source>
        <translation>%1（默认）</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>no</source>
        <translation>否</translation>
    </message>
    <message>
        <source>needs attention</source>
        <translation>需要处理</translation>
    </message>
</context>
<context>
    <name>slipforge::printing::QueueNotice</name>
    <message>
        <source>paused</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>The document is waiting in the queue of the printer &quot;%1&quot;, which says: %2.</source>
        <translation>文档正在打印机 &quot;%1&quot; 的队列中等待，打印机提示：%2。</translation>
    </message>
    <message>
        <source>It prints once the printer is resumed: ask the print administrator to resume it (cupsenable %1). Do not send the job again.</source>
        <translation>打印机恢复后即会打印：请联系打印管理员恢复该打印机（cupsenable %1）。请勿重新发送此作业。</translation>
    </message>
    <message>
        <source>It prints once the printer&apos;s problem is put right (paper, toner, power or cable). Do not send the job again.</source>
        <translation>打印机的问题（纸张、碳粉、电源或线缆）排除后即会打印。请勿重新发送此作业。</translation>
    </message>
</context>
<context>
    <name>slipforge::printing::ReportOutput</name>
    <message>
        <source>Print preview needs a display; set DISPLAY or print instead</source>
        <translation>打印预览需要图形显示；请设置 DISPLAY，或改为直接打印</translation>
    </message>
</context>
</TS>
