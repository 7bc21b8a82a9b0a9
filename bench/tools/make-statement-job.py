#!/usr/bin/env python3
"""Writes a fund transaction statement job (type "1") with a given number of
transactions: GBK text, CRLF line ends, a 44-field header record, a few
balance records and N transaction records with plausible, consistent values.
The same arguments always give the same file.

usage: make-statement-job.py [--balances B] [--preview] N OUT
"""

import argparse
import datetime
import random
import sys

FUNDS = [
    ("000101", "澄川货币市场基金A"),
    ("000102", "澄川成长精选混合"),
    ("000215", "澄川稳健增利债券A"),
    ("000318", "澄川沪深300指数增强"),
    ("000426", "澄川新兴产业股票"),
    ("000533", "澄川中短债债券C"),
]
AGENCIES = ["澄川直销中心", "招商银行", "工商银行", "建设银行", "天天基金"]
DIVIDENDS = ["红利再投资", "现金分红"]
BUSINESS = ["申购", "认购", "赎回", "定期定额申购", "转换入", "转换出", "红利再投资"]


def record(kind, field_count, values):
    """A quoted, comma-delimited record; `values` maps field numbers from 2 on."""
    fields = [kind] + [values.get(n, "") for n in range(2, field_count + 1)]
    for value in fields:
        if "," in value or '"' in value:
            raise ValueError(f"value {value!r} would break the record")
    return ",".join(f'"{value}"' for value in fields)


def header(period_end, accounts):
    return record("1", 44, {
        2: "JJJYDZD", 3: "2014Q1",
        4: "李明华", 5: "上海市 浦东新区  世纪大道 100号　环球金融中心 45楼", 6: "200120",
        7: "李明华", 10: accounts[0], 11: "澄川直销中心", 13: "身份证",
        14: "310115198203154218", 15: "021-68881234", 24: "6225880212345678",
        42: " ".join(accounts), 43: period_end.strftime("%Y%m%d"), 44: "",
    })


def net_value(rng, name):
    """Money-market funds keep their unit value at 1."""
    return 1.0 if "货币" in name else rng.randint(9000, 32000) / 10000


def balance(rng, fund):
    code, name = fund
    units = rng.randint(1000, 500000) / 100
    nav = net_value(rng, name)
    undistributed = rng.randint(0, 20000) / 100
    return record("2", 27, {
        2: code, 3: name, 5: rng.choice(DIVIDENDS), 6: f"{units:.2f}", 10: f"{nav:.4f}",
        13: rng.choice(AGENCIES), 18: f"{undistributed:.2f}",
        26: f"{units * nav + undistributed:.2f}", 27: "人民币",
    })


def transaction(rng, day):
    code, name = rng.choice(FUNDS)
    nav = net_value(rng, name)
    amount = rng.randint(10000, 5000000) / 100
    fee = round(amount * 0.0015, 2)
    units = (amount - fee) / nav
    return record("3", 17, {
        2: day.strftime("%Y%m%d"), 3: (day + datetime.timedelta(days=1)).strftime("%Y%m%d"),
        9: rng.choice(BUSINESS), 10: code, 11: name, 13: f"{amount:.2f}", 14: f"{units:.2f}",
        15: f"{fee:.2f}", 16: f"{nav:.4f}", 17: rng.choice(AGENCIES),
    })


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("transactions", type=int, metavar="N")
    parser.add_argument("out", metavar="OUT")
    parser.add_argument("--balances", type=int, default=4)
    parser.add_argument("--preview", action="store_true", help="ask for a preview instead of printing")
    args = parser.parse_args()
    if args.transactions < 0 or not 0 <= args.balances <= len(FUNDS):
        parser.error(f"N must be 0 or more and --balances between 0 and {len(FUNDS)}")

    rng = random.Random(args.transactions * 1000 + args.balances)
    start, end = datetime.date(2014, 1, 1), datetime.date(2014, 3, 31)
    span = (end - start).days
    lines = ["1", "1" if args.preview else "0", start.strftime("%Y%m%d"), end.strftime("%Y%m%d"),
             header(datetime.date(2014, 4, 14), ["101000012345", "101000067890"])]
    lines += [balance(rng, fund) for fund in FUNDS[:args.balances]]
    lines += [transaction(rng, start + datetime.timedelta(days=span * n // max(args.transactions, 1)))
              for n in range(args.transactions)]

    with open(args.out, "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("gbk"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
