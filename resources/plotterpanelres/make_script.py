#!/usr/bin/env python3
"""Writes the device panel's resource script, suite/English/plotterpanelres.rcs, and draws its
picture-button bitmaps into suite/English/plotterpanel/ (caption + "U", "D", "F", "X", 24-bit
BMP, 24 x 22 pixels).

Dialogs are laid out here as rows of controls, left to right, so that no two controls overlap
and every control lies inside its dialog; the control ids, captions and texts are the panel's."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "suite", "English")

DIALOG_STYLE = 0x80C800C0  # popup, caption, system menu, modal frame
PAGE_STYLE = 0x40C00040  # child page with caption

STYLES = {
    "static": ("STATIC", 0x50000000),
    "edit": ("EDIT", 0x50810080),
    "spin": ("msctls_updown32", 0x50000020),
    "check": ("BUTTON", 0x50010003),
    "radio1": ("BUTTON", 0x50030009),  # first of a group
    "radio": ("BUTTON", 0x50010009),
    "combo": ("COMBOBOX", 0x50210003),
    "button": ("BUTTON", 0x50010000),
    "default": ("BUTTON", 0x50010001),
    "owner": ("BUTTON", 0x5001000B),
    "list": ("SysListView32", 0x5081000D),
    "hidden": ("STATIC", 0x40000000),
    # Controller window.
    "mlist": ("SysListView32", 0x50810009),  # report view, several rows selectable
    "elist": ("SysListView32", 0x5081020D),  # report view, one row, labels editable
    "listbox": ("LISTBOX", 0x50A10001),
    "dropcombo": ("COMBOBOX", 0x50210002),
    "picture": ("BUTTON", 0x5001000B),  # picture button: the caption names its bitmaps
}
HEIGHTS = {"static": 8, "check": 10, "radio1": 10, "radio": 10, "button": 14, "default": 14, "owner": 14, "combo": 12,
           "edit": 12, "spin": 12, "list": 12, "hidden": 12,
           "mlist": 12, "elist": 12, "listbox": 12, "dropcombo": 12, "picture": 22}


def dialog(did, caption, rows, page=False, width=None, buttons=True):
    """rows: lists of (kind, id, text, width[, height]); a row's height is its tallest control."""
    lines = []
    y = 7
    maxx = 0
    for row in rows:
        x = 7
        rowh = 0
        for c in row:
            kind, cid, text, w = c[:4]
            h = c[4] if len(c) > 4 else HEIGHTS.get(kind, 0)
            if kind is None:
                x += w
                continue
            cls, style = STYLES[kind]
            dy = (12 - h) // 2 if h < 12 else 0
            if kind == "combo":
                dy = 0
            lines.append((cid, cls, text, style, x, y + dy, w, h))
            x += w + 3
            rowh = max(rowh, 12 if kind == "combo" else h)
        maxx = max(maxx, x)
        y += max(rowh, 12) + 4
    cx = max(width or 0, maxx + 4)
    if buttons:
        lines.append((1, "BUTTON", "确定", STYLES["default"][1], cx - 114, y + 4, 50, 14))
        lines.append((2, "BUTTON", "取消", STYLES["button"][1], cx - 57, y + 4, 50, 14))
        y += 22
    cy = y + 4
    out = ["DIALOG %d 0 0 %d %d {" % (did, cx, cy), '    CAPTION "%s"' % caption,
           "    STYLE 0x%08X" % (PAGE_STYLE if page else DIALOG_STYLE), '    FONT 9 "宋体"']
    for cid, cls, text, style, x, yy, w, h in lines:
        out.append('    CONTROL %d "%s" "%s" 0x%08X %d %d %d %d' % (cid, cls, text, style, x, yy, w, h))
    out.append("}")
    return "\n".join(out) + "\n"


def limit_rows():
    rows = []
    for name, first in (("R限位", 1155), ("刀具限位", 1152), ("X+限位", 1137), ("X-限位", 1134), ("Y+限位", 1143),
                        ("Y-限位", 1140), ("Z+限位", 1149), ("Z-限位", 1146)):
        rows.append([("static", -1, name, 40), ("radio1", first, "高电平有效", 56), ("radio", first + 1, "低电平有效", 56),
                     ("radio", first + 2, "忽略", 34)])
    rows.append([("static", -1, "主轴开", 40), ("radio1", 1158, "高电平", 56), ("radio", 1159, "低电平", 56)])
    rows.append([("static", -1, "驱动脉冲", 40), ("radio1", 1051, "上升沿有效", 56), ("radio", 1052, "下降沿有效", 56)])
    for name, first in (("R轴正转", 1070), ("X轴正转", 1064), ("Z轴正转", 1068), ("Y轴正转", 1066)):
        rows.append([("static", -1, name, 40), ("radio1", first, "高电平", 56), ("radio", first + 1, "低电平", 56)])
    rows.append([("static", -1, "回原点速度", 50), ("edit", 1160, "", 40), ("static", 1072, "Z轴个数", 40),
                 ("edit", 1162, "", 30)])
    rows.append([("static", -1, "Z轴抬刀速度", 50), ("edit", 1161, "", 40), ("static", 1073, "主轴最大转数", 50),
                 ("edit", 1053, "", 40), ("static", 1074, "转/分", 24)])
    rows.append([("static", -1, "机器原点位置", 50), ("combo", 1368, "", 60, 80)])
    return rows


def arc_rows(first_text, mid_text, unit_text):
    ids = [(1352, 1353, 1356, 1354, 1357), (1355, 1358, 1359, 1360, 1361), (1362, 1363, 1364, 1365, 1366),
           (1367, 1368, 1369, 1370, 1371), (1372, 1373, 1374, 1375, 1376)]
    rows = []
    for chk, e1, s1, e2, s2 in ids:
        rows.append([("check", chk, first_text, 66), ("edit", e1, "", 36), ("spin", s1, "", 10),
                     ("static", -1, mid_text, 80), ("edit", e2, "", 36), ("spin", s2, "", 10),
                     ("static", -1, unit_text, 30)])
    return rows


def speed_rows():
    checks = [1033, 1034, 1035, 1062, 1067]
    speeds = [(1036, 1037), (1041, 1042), (1046, 1048), (1055, 1058), (1063, 1064)]
    accels = [(1039, 1040), (1043, 1045), (1050, 1052), (1060, 1061), (1065, 1066)]
    rows = [[(None, 0, "", 40), ("static", -1, "速度(毫米/秒)", 56), ("static", -1, "加速度(毫米/秒秒)", 66)]]
    for k in range(5):
        rows.append([("check", checks[k], "第%d段" % (k + 1), 37), ("edit", speeds[k][0], "", 40),
                     ("spin", speeds[k][1], "", 10), ("edit", accels[k][0], "", 40), ("spin", accels[k][1], "", 10)])
    rows.append([("static", -1, "最大速度:", 44), ("edit", 1032, "", 40), ("spin", 1071, "", 10),
                 ("static", -1, "启动频率:", 44), ("edit", 1013, "", 40), ("spin", 1014, "", 10)])
    rows.append([("static", -1, "起跳速度:", 44), ("edit", 1015, "", 40), ("spin", 1016, "", 10),
                 ("static", -1, "起跳加速度:", 44), ("edit", 1018, "", 40), ("spin", 1019, "", 10)])
    rows.append([("static", 1387, "最大转弯速度", 44), ("edit", 1388, "", 40), ("spin", 1389, "", 10),
                 ("static", 1390, "毫米/秒", 30)])
    rows.append([("static", 1384, "匀速速度:", 44), ("edit", 1380, "", 40), ("spin", 1381, "", 10),
                 ("static", 1385, "毫米/秒", 30)])
    rows.append([("static", 1386, "稳定系数:", 44), ("edit", 1382, "", 40), ("spin", 1383, "", 10)])
    rows.append([("static", -1, "加速类型", 44), ("combo", 1075, "", 70, 60), ("static", -1, "曲线类型", 36),
                 ("combo", 1017, "", 80, 60)])
    rows.append([("owner", 1011, "", 250, 110)])
    rows.append([("button", 1012, "观察速度", 60), ("button", 1358, "曲线速度设置", 70)])
    return rows


# Controller window: the floating sheet's pages, the device list and their dialogs.
def controller_strings():
    return {
        53001: "文件名称", 53002: "大小", 53003: "修改日期", 53004: "%ldKB", 53005: "正在格式化:总共%d个扇区已完成%d,错误%d.",
        53006: "文件正在传输，已完成%ldK字节", 53007: "正在读取第%d个文件信息", 53008: "总共有%d个文件,占用%ldKB空间",
        53011: "名称", 53012: "型号", 53013: "类别", 53014: "幅面", 53015: "机械雕刻机", 53016: "激光雕刻机", 53017: "切割机",
        53018: "平板切割机", 53019: "射频激光机", 53020: "双管激光机", 53021: "正在查询第%d台设备...%d毫秒",
        53022: "搜索完毕", 53023: "文件传输完毕", 53025: "格式化已经完成", 53026: "空走速度", 53029: "移动速度",
        53030: "激光强度", 53031: "激光", 53032: "开", 53033: "关", 53034: "加工速度", 53035: "主轴延时", 53036: "主轴开关",
        53037: "格式化将把控制器上的所有程序删除,您要继续进行该操作吗?", 53038: "您确实要删除掉当前所选文件,是吗?",
        53039: "载入原点", 53040: "保存原点", 53041: "绝对", 53042: "相对", 53043: "USB直连", 53044: "U盘", 53045: "连接",
        53046: "系统忙,或用户中断操作!", 53049: "辅助信号1", 53050: "辅助信号2", 53051: "您确实要升级控制卡上的软件吗?",
        53052: "正在升级%d", 53053: "升级成功!", 53054: "升级控制卡所需要的软件1.bin不存在", 53055: "升级开始",
        53056: "脉冲频率",
        1000: "机器原点", 1001: "Y轴向上", 1002: "载入原点", 1003: "Z轴向上", 1004: "X轴左移",
        1005: "XY清零,Shift+本键定义右上角坐标.", 1006: "X轴右移", 1007: "Z轴清零", 1008: "绝对/相对坐标", 1009: "Y轴向下",
        1010: "保存原点", 1011: "Z轴向下", 1019: "重新读取文件列表", 1020: "格式化控制器", 1021: "传送文件到控制器",
        1022: "开始加工", 1023: "暂停/继续加工", 1024: "删除所选文件",
    }


def controller_dialogs():
    # The floating frame shows the left two thirds of its sheet: every page is this wide, with its
    # controls in the left two thirds.
    pw = 380
    out = ["\n// Controller window.\n"]
    out.append(dialog(21002, "文件管理", [
        [("mlist", 1017, "", 230, 110)],
        [("picture", 1019, "LOADDISK", 24), ("picture", 1020, "FORMATDISK", 24), ("picture", 1021, "TRANSTODISK", 24),
         ("picture", 1022, "STARTWORK", 24), ("picture", 1023, "PAUSE", 24), ("picture", 1024, "DELFILE", 24)],
        [("static", 1030, "", 230)],
    ], page=True, buttons=False, width=pw))
    out.append(dialog(21009, "加工方式选择", [
        [("static", 1027, "", 160)],
        [("radio1", 1023, "从新原点开始加工", 160)],
        [("radio", 1024, "从上次加工原点开始加工", 160)],
        [("radio", 1025, "从上次加工断点开始加工", 160)],
        [("radio", 1026, "从最近点开始加工", 160)],
    ]))
    out.append(dialog(21001, "坐标移动", [
        [("picture", 1000, "MOVEHOME", 24), ("picture", 1001, "MOVEYUP", 24), ("picture", 1002, "LOADORG", 24),
         ("picture", 1003, "MOVEZUP", 24), ("static", -1, "X", 10), ("edit", 1016, "", 50)],
        [("picture", 1004, "MOVEXLEFT", 24), ("picture", 1005, "XYORG", 24), ("picture", 1006, "MOVEXRIGHT", 24),
         ("picture", 1007, "ZORG", 24), ("static", -1, "Y", 10), ("edit", 1017, "", 50)],
        [("button", 1008, "绝对", 24), ("picture", 1009, "MOVEYDOWN", 24), ("picture", 1010, "SAVEORG", 24),
         ("picture", 1011, "MOVEZDOWN", 24), ("static", 1022, "Z", 10), ("edit", 1018, "", 50)],
        [("radio1", 1012, "点动", 40), ("radio", 1013, "快速移动", 50), ("edit", 1014, "", 40)],
        [("static", -1, "距离", 30), ("dropcombo", 1015, "", 70, 80), ("combo", 1042, "", 40, 60),
         ("button", 1043, "Z轴", 30)],
        [("button", 1044, "微调原点", 50), ("static", 1029, "", 150)],
    ], page=True, buttons=False, width=pw))
    out.append(dialog(21004, "原点", [
        [("listbox", 1028, "", 150, 60)],
        [("radio1", 1033, "XYZ", 40), ("radio", 1034, "XY", 40), ("radio", 1035, "Z", 40)],
    ]))
    out.append(dialog(21012, "微调原点", [
        [("static", -1, "X", 10), ("edit", 1045, "", 60)],
        [("static", -1, "Y", 10), ("edit", 1046, "", 60)],
        [("static", -1, "Z", 10), ("edit", 1047, "", 60)],
    ]))
    out.append(dialog(21013, "设置Z轴活动状态", [
        [("check", 1046, "Z1活动", 50), ("check", 1047, "Z2活动", 50)],
        [("check", 1048, "Z3活动", 50), ("check", 1049, "Z4活动", 50)],
    ]))
    out.append(dialog(21003, "参数设定", [
        [("hidden", -1, "", 150, 60), ("picture", 1031, "ADD", 24), ("picture", 1032, "MINUS", 24)],
        [("edit", 1025, "", 60), ("spin", 1026, "", 10)],
        [("listbox", 1027, "", 200, 70)],
    ], page=True, buttons=False, width=pw))
    out.append(dialog(21010, "测试", [
        [("static", -1, "轴", 20), ("combo", 1036, "", 40, 40)],
        [("static", -1, "电机前进圈数", 50), ("edit", 1037, "", 40), ("spin", 1038, "", 10)],
        [("button", 1039, "开始", 40)],
    ], page=True, buttons=False, width=pw))
    out.append(dialog(21005, "选择设备", [
        [("elist", 1000, "", 300, 100)],
        [("static", 1030, "", 300)],
    ]))
    return "".join(out)


def bitmap_names():
    captions = ["ABSCOR", "ADD", "DELFILE", "FORMATDISK", "LOADDISK", "LOADORG", "MINUS", "MOVEHOME", "MOVEXLEFT",
                "MOVEXRIGHT", "MOVEYDOWN", "MOVEYUP", "MOVEZDOWN", "MOVEZUP", "PAUSE", "SAVEORG", "STARTWORK",
                "TRANSTODISK", "XYORG", "ZORG"]
    return captions


def write_bmp(path, w, h, pixel):
    row = (w * 3 + 3) & ~3
    data = b""
    for y in range(h - 1, -1, -1):
        r = b"".join(bytes(pixel(x, y)[::-1]) for x in range(w))
        data += r + bytes(row - len(r))
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + data)


# One glyph mark per caption (a 5 x 5 grid of strokes), so the pictures differ.
def mark(caption, x, y):
    seed = sum(ord(c) * (i + 1) for i, c in enumerate(caption))
    gx, gy = (x - 7) // 2, (y - 6) // 2
    if 0 <= gx < 5 and 0 <= gy < 5:
        return (seed >> (gx * 5 + gy) % 24) & 1
    return 0


STATES = {"U": ((192, 192, 192), (0, 0, 128)), "D": ((128, 128, 128), (0, 0, 128)),
          "F": ((192, 192, 192), (160, 0, 0)), "X": ((192, 192, 192), (128, 128, 128))}


def draw_bitmaps(folder):
    os.makedirs(folder, exist_ok=True)
    for cap in bitmap_names():
        for state, (face, ink) in STATES.items():
            def pixel(x, y, cap=cap, face=face, ink=ink, state=state):
                if x in (0, 23) or y in (0, 21):
                    return (0, 0, 0) if state != "D" else (255, 255, 255)
                return ink if mark(cap, x, y) else face
            write_bmp(os.path.join(folder, cap + state + ".bmp"), 24, 22, pixel)


def main():
    parts = ["// Resources of the device panel library (ids in plotterpanel/resource.h), written by\n"
             "// resources/plotterpanelres/make_script.py: run it again after a change, never edit this file.\n\n"]
    strings = {
        53027: "切割速度", 53028: "扫描速度", 53059: "左下", 53060: "右下", 53061: "左上", 53062: "右上",
        53063: "最大转弯速度", 53064: "速度-加速度曲线", 53065: "时间-速度曲线", 53066: "时间-加速度曲线",
        53067: "加速度必须为正", 53068: "速度必须由小到大排列", 53069: "没有到达最大速度!", 53072: "载入...",
        53073: "保存...", 53074: "配置机器", 53075: "刀号:", 53076: "主轴转速", 53077: "暂停", 53078: "是",
        53079: "否", 53080: "左下", 53081: "左上", 53082: "右上", 53083: "右下", 53084: "中心", 53085: "机器原点",
        53086: "停止点", 53087: "分段加速", 53088: "指数加速",
    }
    strings.update(controller_strings())
    parts.append("STRINGTABLE {\n" + "".join('    %d "%s"\n' % (k, v) for k, v in sorted(strings.items())) + "}\n\n")
    parts.append("// Curve speed and acceleration length limits.\n")
    parts.append(dialog(1239, "曲线速度设定", arc_rows("当圆弧半径小于", "毫米时,速度小于", "毫米/秒")))
    parts.append(dialog(29026, "加速长度设定", arc_rows("当速度小于", "毫米/秒时,加速长度小于", "毫米")))
    parts.append("\n// Output to a laser machine.\n")
    parts.append(dialog(21017, "输出到激光机", [
        [("check", 1061, "立刻输出", 60), ("check", 1058, "忽略空白", 60), ("check", 1062, "分层暂停", 60)],
        [("static", -1, "起点位置", 40), ("combo", 1056, "", 70, 80), ("static", -1, "终点位置", 40),
         ("combo", 1057, "", 70, 80)],
        [("static", -1, "水平间隔", 40), ("edit", 20111, "", 70), ("static", -1, "竖直间隔", 40), ("edit", 20112, "", 70)],
        [("static", -1, "份数", 40), ("edit", 1059, "", 70), ("static", -1, "抬刀高度", 40), ("edit", 1063, "", 70)],
        [("static", -1, "空走速度", 40), ("edit", 1032, "", 70)],
        [("static", -1, "输出文件名", 40), ("edit", 1071, "", 183)],
    ]))
    parts.append("\n// Limits.\n")
    parts.append(dialog(800, "设定限位", limit_rows()))
    parts.append("\n// The set-up sheet's pages.\n")
    axis_rows = [[("static", -1, "制造商:", 40), ("edit", 1300, "", 100), ("static", -1, "机器型号:", 40),
                  ("edit", 1301, "", 80)]]
    for axis, ids in (("X", (1001, 1002, 1000, 1003)), ("Y", (1005, 1006, 1004, 1007)), ("Z", (1008, 1009, 1010, 1011))):
        axis_rows.append([("static", -1, axis + "电机旋转一周，前进", 70), ("edit", ids[0], "", 40),
                          ("static", -1, "需要脉冲数为:", 50), ("edit", ids[1], "", 40)])
        axis_rows.append([(None, 0, "", 10), ("static", -1, "总行程:", 57), ("edit", ids[2], "", 40),
                          ("static", -1, "细分数为:", 50), ("edit", ids[3], "", 40)])
    axis_rows.append([("static", -1, "工件旋转一周,需要脉冲数为:", 110), ("edit", 1099, "", 40)])
    axis_rows.append([("static", -1, "反向间隙为:", 50), ("edit", 1100, "", 40), ("static", -1, "细分数为:", 40),
                      ("edit", 1012, "", 40), ("button", 1351, "更多", 40)])
    parts.append(dialog(1225, "USB设备属性", axis_rows, page=True, buttons=False))
    parts.append(dialog(1226, "USB设备速度设置曲线", speed_rows(), page=True, buttons=False))
    parts.append(dialog(1237, "更多设置", [
        [("static", -1, "PWM频率", 44), ("combo", 1340, "", 70, 100)],
        [("radio1", 1341, "调整占空比", 60), ("radio", 1342, "调整频率", 60)],
        [("static", -1, "占空比(%)", 44), ("edit", 1343, "", 40), ("spin", 1344, "", 10)],
        [("static", -1, "机器延时", 44), ("edit", 1345, "", 40), ("spin", 1346, "", 10)],
    ], page=True, buttons=False))
    parts.append("\n// The router output pages.\n")
    parts.append(dialog(801, "基本信息", [
        [("static", -1, "雕刻深度:", 50), ("edit", 1016, "", 80)],
        [("static", -1, "抬刀高度:", 50), ("edit", 1014, "", 80)],
        [("static", -1, "减速高度:", 50), ("edit", 1015, "", 80)],
        [("static", -1, "材料厚度:", 50), ("edit", 1166, "", 80)],
        [("static", -1, "刀尖位置:", 50), ("edit", 1170, "", 80)],
        [("static", -1, "输出文件名:", 50), ("edit", 1071, "", 80), ("check", 1175, "数据保密", 60)],
        [("hidden", 1172, "", 240, 90)],
    ], page=True, buttons=False))
    parts.append(dialog(802, "速度规划", [
        [("check", 1152, "使用G代码原有速度指令", 120)],
        [("static", -1, "最大空走速度:", 60), ("edit", 1006, "", 90)],
        [("static", -1, "最大加工速度:", 60), ("edit", 1008, "", 90)],
        [("static", -1, "最大入刀速度:", 60), ("edit", 1012, "", 90)],
        [("check", 1156, "使用圆弧过渡,误差小于", 100), ("edit", 1163, "", 40)],
        [("check", 1153, "每条路径,起始", 70), ("edit", 1154, "", 40), ("static", -1, "速度不超过", 44),
         ("edit", 1155, "", 90)],
    ], page=True, buttons=False))
    parts.append(dialog(803, "旋转轴设置", [
        [("check", 1101, "设定", 40), ("combo", 1102, "", 30, 40), ("static", -1, "轴为旋转轴,工件直径为:", 96),
         ("edit", 1103, "", 50)],
    ], page=True, buttons=False))
    parts.append(dialog(804, "刀具参数设置", [
        [("list", 1158, "", 150, 80)],
        [("static", -1, "刀号:", 30), ("edit", 1157, "", 40), ("spin", 1159, "", 10), ("static", -1, "转速:", 24),
         ("edit", 1160, "", 50), ("static", -1, "转/分", 24)],
        [("check", 1162, "加工完成后暂停", 80), ("button", 1044, "修改", 40)],
        [("static", -1, "启停延时:", 40), ("edit", 1161, "", 40), ("static", -1, "秒", 10),
         ("check", 1076, "输出全部刀具", 70)],
    ], page=True, buttons=False))
    parts.append(dialog(805, "重复加工", [
        [("static", -1, "循环间隔:", 50), ("edit", 1165, "", 60)],
        [("static", -1, "复制份数:", 50), ("edit", 20138, "", 60)],
        [("static", -1, "水平间隔:", 50), ("edit", 20111, "", 90)],
        [("static", -1, "纵向间隔:", 50), ("edit", 20112, "", 90)],
    ], page=True, buttons=False))
    parts.append(dialog(806, "终点位置", [
        [("radio1", 20141, "左下", 50), ("radio", 20142, "右上", 50), ("radio", 20143, "机器原点", 50),
         ("radio", 20220, "停止点", 50)],
        [("radio", 20221, "中心点", 50), ("radio", 1177, "左上", 50), ("radio", 1178, "右下", 50),
         ("radio", 1179, "用户定义偏移", 70)],
        [("static", -1, "X", 10), ("edit", 1365, "", 80), ("static", -1, "Y", 10), ("edit", 1366, "", 80)],
    ], page=True, buttons=False))
    parts.append(controller_dialogs())
    parts.append("\n// Picture buttons: caption + U (up), D (down), F (focused), X (disabled).\n")
    for cap in bitmap_names():
        for state in "UDFX":
            parts.append('BITMAP "%s%s" "plotterpanel/%s%s.bmp"\n' % (cap, state, cap, state))
    text = "".join(parts).replace("CONTROL -1 ", "CONTROL 65535 ")
    with open(os.path.join(OUT, "plotterpanelres.rcs"), "w", encoding="utf-8") as f:
        f.write(text)
    draw_bitmaps(os.path.join(OUT, "plotterpanel"))


if __name__ == "__main__":
    main()
