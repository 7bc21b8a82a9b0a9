#!/usr/bin/env python3
"""Writes a statement job (make-statement-job.py's) as one HTML page with the
same text: the customer block, the balances and every transaction as table
rows whose heading repeats on each printed page, the rows as tall as on the
statement, so that both make about as many pages. It gives an HTML-to-PDF
converter the statement's work, for comparing the time it takes.

usage: statement-html.py JOB OUT.html
"""

import html
import sys


def fields(line):
    return [value.strip('"') for value in line.split(",")]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    lines = open(sys.argv[1], "rb").read().decode("gbk").split("\r\n")
    records = [fields(line) for line in lines[4:] if line]
    header = records[0]
    balances = [r for r in records[1:] if r[0] == "2"]
    transactions = [r for r in records[1:] if r[0] == "3"]

    def row(cells, tag="td"):
        return "<tr>" + "".join(f"<{tag}>{html.escape(c)}</{tag}>" for c in cells) + "</tr>\n"

    out = ["<!DOCTYPE html><html lang='zh-CN'><head><meta charset='utf-8'><title>基金交易对账单</title><style>",
           "body{font-family:'AR PL UMing CN',serif;font-size:9pt} table{border-collapse:collapse;width:100%}",
           "td,th{border:0.2mm solid #000;padding:0.5mm;height:7.8mm} thead{display:table-header-group} tr{page-break-inside:avoid}",
           "</style></head><body>",
           f"<h1>基金交易对账单</h1><p>客户名称：{html.escape(header[3])}</p><p>通讯地址：{html.escape(header[4])}</p>",
           f"<p>邮政编码：{html.escape(header[5])}</p><p>证件号码：{html.escape(header[13])}</p>",
           "<table><thead>", row(["基金代码", "基金名称", "分红方式", "份额", "净值", "销售机构", "市值"], "th"), "</thead><tbody>"]
    out += [row([b[1], b[2], b[4], b[5], b[9], b[12], b[25]]) for b in balances]
    out += ["</tbody></table><table><thead>",
            row(["申请日期", "确认日期", "业务", "基金代码", "基金名称", "金额", "份额", "费用", "净值", "销售机构"], "th"),
            "</thead><tbody>"]
    out += [row([t[1], t[2], t[8], t[9], t[10], t[12], t[13], t[14], t[15], t[16]]) for t in transactions]
    out.append("</tbody></table></body></html>\n")
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
