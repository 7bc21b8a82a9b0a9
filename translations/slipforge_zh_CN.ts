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
</context>
<context>
    <name>slipforge::app::TfrmSlipforgeCC</name>
    <message>
        <source>The job file &quot;%1&quot; is not the file this job read (a new job was written under its name); it is kept</source>
        <translation>作业文件 &quot;%1&quot; 已不是本作业读取的那个文件（已有新作业以同一名称写入），该文件予以保留</translation>
    </message>
</context>
<context>
    <name>slipforge::docframe::CupsConnection</name>
    <message>
        <source>The print service (CUPS) is not running or not answering: cannot connect to &quot;%1&quot;. Start it (systemctl start cups) and run the job again</source>
        <translation>打印服务（CUPS）未运行或无响应：无法连接到 &quot;%1&quot;。请启动该服务（systemctl start cups），然后重新运行作业</translation>
    </message>
    <message>
        <source>The print service (CUPS) is not running or not answering: &quot;%1&quot; gave no answer within %2 seconds (%3). Restart it (systemctl restart cups) and run the job again</source>
        <translation>打印服务（CUPS）未运行或无响应：&quot;%1&quot; 在 %2 秒内没有应答（%3）。请重启该服务（systemctl restart cups），然后重新运行作业</translation>
    </message>
</context>
<context>
    <name>slipforge::docframe::CupsPrintJob</name>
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
        <source>The printer &quot;%1&quot; refused the job: %2</source>
        <translation>打印机 &quot;%1&quot; 拒绝了该作业：%2</translation>
    </message>
    <message>
        <source> (the printer says: %1)</source>
        <translation>（打印机提示：%1）</translation>
    </message>
    <message>
        <source>. Ask the print administrator to let this printer take the job, or choose another printer, and run the job again</source>
        <translation>。请联系打印管理员让这台打印机接收该作业，或另选一台打印机，然后重新运行作业</translation>
    </message>
    <message>
        <source>Printing on &quot;%1&quot; failed while %2: %3. Check the printer and run the job again</source>
        <translation>在打印机 &quot;%1&quot; 上打印失败（%2时出错）：%3。请检查打印机，然后重新运行作业</translation>
    </message>
    <message>
        <source>The print service did not confirm that job %1 on &quot;%2&quot; is cancelled (%3); look at the print queue (lpstat -o) before sending the job again</source>
        <translation>打印服务未确认打印机 &quot;%2&quot; 上的作业 %1 已取消（%3）；再次发送该作业之前，请先查看打印队列（lpstat -o）</translation>
    </message>
</context>
<context>
    <name>slipforge::docframe::PreviewWindow</name>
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
        <source>Choose the printer, the copies and the pages</source>
        <translation>选择打印机、份数和页码范围</translation>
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
</context>
<context>
    <name>slipforge::docframe::PrintDestinations</name>
    <message>
        <source>No printer is installed; add one to the print service (CUPS) and run the job again</source>
        <translation>未安装任何打印机；请在打印服务（CUPS）中添加一台，然后重新运行作业</translation>
    </message>
    <message>
        <source>No default printer is set; choose one (lpoptions -d PRINTER) and run the job again</source>
        <translation>未设置默认打印机；请选定一台（lpoptions -d PRINTER），然后重新运行作业</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; no longer exists; choose another one in Printer setup</source>
        <translation>打印机 &quot;%1&quot; 已不存在；请在“打印设置”中另选一台</translation>
    </message>
</context>
<context>
    <name>slipforge::docframe::PrintJob</name>
    <message>
        <source>Printing was cancelled</source>
        <translation>打印已取消</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; is paused; the job waits in its queue until the printer is resumed (cupsenable %1).</source>
        <translation>打印机 &quot;%1&quot; 已暂停；作业将在其队列中等待，直到打印机恢复（cupsenable %1）。</translation>
    </message>
</context>
<context>
    <name>slipforge::docframe::PrintProgressWindow</name>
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
    <name>slipforge::docframe::PrinterSetupDialog</name>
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
</context>
<context>
    <name>slipforge::docframe::Report</name>
    <message>
        <source>Print preview needs a display; set DISPLAY or print instead</source>
        <translation>打印预览需要图形显示；请设置 DISPLAY，或改为直接打印</translation>
    </message>
</context>
</TS>
