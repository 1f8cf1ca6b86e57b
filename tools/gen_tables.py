#!/usr/bin/env python3
"""Writes the game's tables and language files (assets/data, assets/language).

The output is deterministic: exact decimal arithmetic, fixed order, CR LF line ends, UTF-8 without a
byte-order mark. Run from anywhere:  python3 tools/gen_tables.py
The curves are explained in assets/data/README.md.
"""

from decimal import ROUND_HALF_UP, Decimal, getcontext
from pathlib import Path

getcontext().prec = 60

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "assets" / "data"
LANGUAGE = ROOT / "assets" / "language"

PET_COUNT = 30
PRICE_COUNT = 40
INERT_PET = 0
GIFT_BOX = 999

# Economy.
COIN_BASE = Decimal(5)  # coin value ("add_cash") of pet 1, coins per second before doubling
COIN_RATIO = Decimal("2.15")  # pet n + 1 is worth a little more than two pets n
PRICE_BASE = Decimal(250)  # first price of pet 1
PRICE_RATIO = Decimal("2.3")  # first price of pet n + 1 over that of pet n
PRICE_GROWTH = Decimal("1.10")  # each purchase of a pet raises its next price by this factor
SALE_SHARE = Decimal("0.1")  # sale value as a share of the first price
EXP_BASE = Decimal(10)  # merge EXP of pet 2, the first pet a merge can make
EXP_RATIO = Decimal("1.6")
ARRIVAL_PERIOD = 10  # seconds between arrivals of a basic pet
GIFT_BOX_PERIOD = 15  # seconds the arrival gauge takes for a gift box

# Gift-box contents for a highest discovered pet H: pets H - 5 to H - 2, lower ones more likely.
# The box's upgrade offer adds 2, so even the best content stays within the discovered pets.
BOX_OFFSETS = (5, 4, 3, 2)
BOX_WEIGHTS = (400, 300, 200, 100)
BOX_ROLL = 1000

# Levels.
LEVEL_COUNT = 60
LEVEL_EXP_FIRST = Decimal(25)  # EXP from level 1 to level 2
LEVEL_EXP_RATIO = Decimal("1.4")  # each level needs this much more EXP than the one before
ADDSLOT_LEVELS = list(range(2, 10)) + list(range(11, 42, 2))

# The field: 10 columns as the table requires; rows as listed. 0 = open from the start,
# 1..N = the opening order, NEVER = not part of the board.
NEVER = 1000
FIELD_COLUMNS = 10
FIELD_WIDTH = 5
FIELD_HEIGHT = 6
START_TILES = [(x, y) for y in range(2) for x in range(3)]
# Grows the 3 x 2 start a row or a column at a time, keeping the board close to square.
OPENING_ORDER = (
    [(x, 2) for x in range(3)]
    + [(3, y) for y in range(3)]
    + [(x, 3) for x in range(4)]
    + [(4, y) for y in range(4)]
    + [(x, 4) for x in range(5)]
    + [(x, 5) for x in range(5)]
)

# Text indices of the pet rows: name, shop name (the same text) and description.
PET_NAME_TEXT = 100
PET_DESCRIPTION_TEXT = 300
DAILY_MISSION_TEXT = 701
ACHIEVEMENT_TEXT = 801

# number: (English name, Korean name, English description, Korean description)
PETS = {
    1: ("Puddlepip", "퐁당이", "A tadpole who loves rain.", "비를 좋아하는%n올챙이예요."),
    2: ("Reedling", "갈대롱", "Plays hide-and-seek%nin the reeds.", "갈대숲에서%n숨바꼭질해요."),
    3: ("Mudmuffin", "진흙빵", "A frog as round as a bun.", "빵처럼 동글동글한%n개구리예요."),
    4: ("Lilyhop", "연잎콩", "Naps on lily pads%nall day long.", "하루 종일 연잎 위에서%n낮잠을 자요."),
    5: ("Bubblesnout", "뽀글코", "Blows bubbles%nwhen it's happy.", "기분이 좋으면%n거품을 불어요."),
    6: ("Splashkin", "첨벙이", "Never says no%nto a splash.", "물장구라면%n언제나 좋아요."),
    7: ("Mossnewt", "이끼도롱", "Wears a coat%nof soft moss.", "폭신한 이끼 옷을%n입었어요."),
    8: ("Ripplefin", "물결이", "Swims in perfect circles.", "동그랗게 맴돌며%n헤엄쳐요."),
    9: ("Snailsail", "돛달팽", "A snail with a leaf%nfor a sail.", "나뭇잎 돛을 단%n달팽이예요."),
    10: ("Ducklet", "꽥꽥이", "Quacks hello to everyone.", "모두에게 꽥꽥%n인사해요."),
    11: ("Crawdaddle", "뒤뚱가재", "A crayfish who%nwalks backwards.", "뒤로 걷는%n가재예요."),
    12: ("Skimmerling", "미끌쟁이", "Skates across the pond.", "연못 위를 쌩쌩%n미끄러져요."),
    13: ("Pondpuff", "뽀복이", "Puffs up when surprised.", "깜짝 놀라면%n빵빵해져요."),
    14: ("Turtledew", "이슬거북", "Collects dew%non its shell.", "등딱지에%n이슬을 모아요."),
    15: ("Heronette", "꼬마왜가리", "Stands on one leg%nfor hours.", "한 발로 몇 시간이나%n서 있어요."),
    16: ("Beaverbrook", "개울비버", "Builds the tiniest dams.", "아주 작은 댐을%n지어요."),
    17: ("Kingfisk", "파랑물총", "Dives like a blue arrow.", "파란 화살처럼%n물에 뛰어들어요."),
    18: ("Salamandew", "촉촉도롱", "Glows softly%nafter the rain.", "비가 그치면%n은은하게 빛나요."),
    19: ("Mistmink", "안개밍크", "Comes out with%nthe morning mist.", "아침 안개와 함께%n나타나요."),
    20: ("Tidewhisker", "물결수염", "An otter who%njuggles pebbles.", "조약돌로 저글링하는%n수달이에요."),
    21: ("Glimmerfly", "반짝반디", "Lights up the marsh%nat night.", "밤마다 늪을%n환하게 밝혀요."),
    22: ("Swampswan", "늪백조", "Glides without a sound.", "소리 없이 미끄러지듯%n헤엄쳐요."),
    23: ("Lotusaur", "연꽃룡", "A gentle giant%nwith lotus horns.", "연꽃 뿔을 가진%n순한 거인이에요."),
    24: ("Bogbear", "늪곰", "Loves honey%nand mud baths.", "꿀과 진흙 목욕을%n좋아해요."),
    25: ("Pondwhale", "연못고래", "Too big for the pond,%nand happy anyway.", "연못이 좁아도%n늘 행복해요."),
    26: ("Fen Dragonet", "안개용", "Breathes warm mist,%nnot fire.", "불 대신 따뜻한%n안개를 뿜어요."),
    27: ("Stormcrane", "비구름학", "Calls the rain%nwith its wings.", "날갯짓으로%n비를 불러요."),
    28: ("Moonhopper", "달개구리", "Jumps high enough%nto touch the moon.", "달까지 닿을 만큼%n높이 뛰어요."),
    29: ("Willowhorn", "버들뿔", "A marsh deer%nwith willow antlers.", "버들가지 뿔을 가진%n늪 사슴이에요."),
    30: ("Old Quillback", "깃등거북", "The oldest turtle%nin the marsh.", "늪에서 가장 오래 산%n거북이에요."),
    INERT_PET: ("Mossy Pebble", "이끼돌", "Just a pebble.%nIt never moves.", "그냥 조약돌이에요.%n꼼짝도 안 해요."),
    GIFT_BOX: ("Gift Box", "선물 상자", "Tap it to see%nwho's inside!", "눌러서 누가 들었는지%n확인해 보세요!"),
}

# kind: (condition, coin multiplier, icon frame, English title, Korean title)
DAILY_MISSIONS = [
    (1, 1, 120, "mission_login.png", "Visit today", "오늘 접속하기"),
    (2, 5, 300, "mission_shop.png", "Buy 5 pets", "펫 5마리%n구매하기"),
    (3, 30, 300, "mission_merge.png", "Merge pets%n30 times", "펫 30번%n합치기"),
    (4, 50, 300, "mission_arrival.png", "Welcome%n50 pets", "펫 50마리%n맞이하기"),
    (5, 5, 300, "mission_giftbox.png", "Open 5%ngift boxes", "선물 상자%n5개 열기"),
    (6, 1, 180, "mission_bonus.png", "Daily bonus", "일일 보너스"),
]

COINS = 1
BASIC_PET = 2
LEVEL_REWARDS = {10: 2, 20: 3, 30: 4, 40: 5, 50: 6, 60: 7}  # level: basic pet it raises to
LEVEL_COIN_MULTIPLIERS = [300, 600, 900, 1200, 1800, 2400]
PLACED_PETS = [3 * k for k in range(1, 11)]  # kinds 5 to 14 count placements of these pets
PLACEMENT_STEPS = [(1, 120), (10, 300), (30, 600), (100, 1200)]

UI_TEXTS = {
    411: ("Settings", "설정"),
    412: ("Music", "배경음악"),
    413: ("Sound Effects", "효과음"),
    414: ("Notifications", "알림"),
    415: ("Play Games", "Play 게임즈"),
    416: ("Support", "고객 문의"),
    426: ("New Pet!", "새로운 펫!"),
    428: ("No. %d", "No. %d"),
    431: ("Surprise!", "깜짝 선물!"),
    432: ("Make it two numbers better?", "두 단계 높은 펫으로 바꿀까요?"),
    433: ("It grew two numbers!", "두 단계 성장했어요!"),
    436: ("Welcome Back!", "다시 만나 반가워요!"),
    437: ("Your pets earned", "펫들이 모은 코인"),
    438: ("Take the bonus to get it twice!", "보너스를 받으면 두 배!"),
    441: ("Pet Shop", "펫 상점"),
    443: ("Buy", "구매"),
    444: ("???", "???"),
    445: ("Undiscovered", "아직 못 만났어요"),
    446: ("New Tile", "새 타일"),
    447: ("Open one more tile%nfor your pets?", "펫이 지낼 타일을%n하나 더 열까요?"),
    451: ("Level Up!", "레벨 업!"),
    452: ("You reached a new level!", "새 레벨에 도달했어요!"),
    456: ("Board Full", "빈 타일 없음"),
    457: ("There is no free tile.%nMerge or sell some pets!", "빈 타일이 없어요.%n펫을 합치거나 팔아 보세요!"),
    472: ("Get All", "모두 받기"),
    474: ("Claim", "받기"),
    476: ("Daily Missions", "일일 미션"),
    486: ("Achievements", "업적"),
    526: ("Lv. Bonus", "레벨 보상"),
    527: ("Basic Pet %d", "기본 펫 %d"),
    531: ("Pet Guide", "펫 도감"),
    540: ("Play Games", "Play 게임즈"),
    541: ("Sign In", "로그인"),
    542: ("Sign Out", "로그아웃"),
    543: ("Achievements", "업적"),
    544: ("Leaderboard", "리더보드"),
    641: ("Quick Arrivals", "빠른 도착"),
    642: ("Pets arrive twice as fast%nfor 2 minutes!", "2분 동안 펫이%n두 배 빨리 와요!"),
    643: ("Pets are arriving twice as fast!", "펫이 두 배 빨리 오는 중!"),
    644: ("Gift Box Party", "선물 상자 잔치"),
    645: ("Gift boxes come far more often%nfor 2 minutes!", "2분 동안 선물 상자가%n훨씬 자주 와요!"),
    646: ("Gift boxes are coming more often!", "선물 상자가 자주 오는 중!"),
    647: ("Coin Gift", "코인 선물"),
    648: ("Get %s coins right now!", "지금 바로 %s 코인을 받아요!"),
    652: ("Free", "무료"),
    656: ("Quillmarsh", "퀼마시"),
    657: ("Your pets miss you! Come and say hello.", "펫들이 보고 싶어해요! 얼른 놀러 오세요."),
    658: ("Coins are piling up in the marsh.", "늪에 코인이 차곡차곡 쌓이고 있어요."),
    659: ("A gift box might be waiting for you!", "선물 상자가 기다리고 있을지도 몰라요!"),
    660: ("New pets are waiting to be discovered.", "새로운 펫이 발견되기를 기다리고 있어요."),
    661: ("Your pets have been busy. Collect your coins!", "펫들이 열심히 일했어요. 코인을 받으러 오세요!"),
    662: ("Pets arrive twice as fast%nfor 2 minutes. Free today!", "2분 동안 펫이 두 배 빨리 와요.%n오늘은 무료!"),
    663: ("Gift boxes come far more often%nfor 2 minutes. Free today!", "2분 동안 선물 상자가 자주 와요.%n오늘은 무료!"),
    664: ("Get %s coins right now.%nFree today!", "지금 바로 %s 코인을 받아요.%n오늘은 무료!"),
    667: ("Welcome to Quillmarsh!%nLet's raise pets together.", "퀼마시에 온 걸 환영해!%n함께 펫을 키워 보자."),
    669: ("Your first pet is on its way!", "첫 번째 펫이 오고 있어!"),
    670: ("Let's get one more%nfrom the Pet Shop!", "펫 상점에서%n한 마리 더 데려오자!"),
    674: ("Merge pets to discover%nnew ones. Have fun!", "펫을 합쳐서 새로운 펫을%n찾아 봐. 즐거운 시간 보내!"),
    676: ("Quit Game", "게임 종료"),
    677: ("Do you want to quit?", "게임을 종료할까요?"),
    678: ("No", "아니요"),
    679: ("Yes", "예"),
}


def whole(x: Decimal) -> int:
    return int(x.quantize(Decimal(1), rounding=ROUND_HALF_UP))


def rounded(x: Decimal) -> int:
    """Whole number; from 1000 on, rounded to three significant digits."""
    n = whole(x)
    if n < 1000:
        return n
    step = 10 ** (len(str(n)) - 3)
    return whole(x / step) * step


def pet_text_offset(number: int) -> int:
    return 99 if number == GIFT_BOX else number


def coin_value(n: int) -> int:
    return rounded(COIN_BASE * COIN_RATIO ** (n - 1))


def first_price(n: int) -> Decimal:
    return PRICE_BASE * PRICE_RATIO ** (n - 1)


def prices(n: int) -> list:
    return [rounded(first_price(n) * PRICE_GROWTH ** k) for k in range(PRICE_COUNT)]


def merge_exp(n: int) -> int:
    return rounded(EXP_BASE * EXP_RATIO ** (n - 2))


def box_rewards(highest: int) -> str:
    entries = [(highest - off, w) for off, w in zip(BOX_OFFSETS, BOX_WEIGHTS) if highest - off >= 1]
    if not entries:
        return "-1"
    total = sum(w for _, w in entries)
    text, cumulative = [], 0
    for i, (pet, weight) in enumerate(entries):
        cumulative += weight
        bound = BOX_ROLL if i == len(entries) - 1 else whole(Decimal(cumulative * BOX_ROLL) / total)
        text.append(f"{pet}!{bound}")
    return "#".join(text)


def cell(value) -> str:
    text = str(value)
    if any(c in text for c in ',"') or text.startswith(" ") or text.endswith(" "):
        return '"' + text.replace('"', '""') + '"'
    return text


def write_csv(path: Path, header: list, rows: list) -> None:
    lines = [",".join(cell(c) for c in header)] + [",".join(cell(c) for c in row) for row in rows]
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("utf-8"))


def pet_rows() -> list:
    rows = []
    for number in list(range(1, PET_COUNT + 1)) + [INERT_PET, GIFT_BOX]:
        special = number in (INERT_PET, GIFT_BOX)
        text = pet_text_offset(number)
        stem = "giftbox" if number == GIFT_BOX else f"{number:02d}"
        rows.append(
            [
                number,
                PET_NAME_TEXT + text,
                PET_NAME_TEXT + text,
                PET_DESCRIPTION_TEXT + text,
                GIFT_BOX_PERIOD if number == GIFT_BOX else ARRIVAL_PERIOD,
                "1.0",
                0 if special else merge_exp(number),
                0 if special else coin_value(number),
                0 if special else rounded(first_price(number) * SALE_SHARE),
                f"pet_{stem}",
                f"pet_ui_bg_{stem}",
                f"pet_ui_gage_{stem}",
                0,
                0,
                "-1" if special else box_rewards(number),
            ]
            + ([0] * PRICE_COUNT if special else prices(number))
        )
    return rows


def check_economy(rows: list) -> None:
    pets = {row[0]: row for row in rows if row[0] not in (INERT_PET, GIFT_BOX)}
    for n in range(1, PET_COUNT):
        assert pets[n + 1][7] > 2 * pets[n][7], f"coin value of pet {n + 1}"
        assert pets[n + 1][6] > pets[n][6], f"merge EXP of pet {n + 1}"
    for n, row in pets.items():
        price_list = row[15:]
        assert all(a < b for a, b in zip(price_list, price_list[1:])), f"prices of pet {n}"
        assert row[8] < price_list[0], f"sale value of pet {n}"


def level_rows() -> list:
    rows = []
    for level in range(1, LEVEL_COUNT + 1):
        exp = LEVEL_EXP_FIRST * (LEVEL_EXP_RATIO ** (level - 1) - 1) / (LEVEL_EXP_RATIO - 1)
        rows.append([level, rounded(exp), 1 if level in ADDSLOT_LEVELS else 0])
    assert all(a[1] < b[1] for a, b in zip(rows, rows[1:])), "level thresholds"
    return rows


def field_rows() -> list:
    numbers = {pos: 0 for pos in START_TILES}
    numbers.update({pos: i + 1 for i, pos in enumerate(OPENING_ORDER)})
    assert len(numbers) == FIELD_WIDTH * FIELD_HEIGHT, "every board cell has one opening number"
    assert len(OPENING_ORDER) <= len(ADDSLOT_LEVELS), "levels open every tile"
    return [[numbers.get((x, y), NEVER) for x in range(FIELD_COLUMNS)] for y in range(FIELD_HEIGHT)]


def mission_rows(texts: dict) -> list:
    rows = []
    for sort_index, (kind, condition, multiplier, icon, en, ko) in enumerate(DAILY_MISSIONS, start=1):
        title = DAILY_MISSION_TEXT + sort_index - 1
        texts[title] = (en, ko)
        rows.append([sort_index, kind, condition, title, multiplier, icon])
    return rows


def achievement_steps() -> list:
    """(kind, reward type, condition, reward count, English title, Korean title) in file order."""
    steps = []
    coin_multipliers = iter(LEVEL_COIN_MULTIPLIERS)
    for level in range(5, LEVEL_COUNT + 1, 5):
        if level in LEVEL_REWARDS:
            reward_type, reward_count = BASIC_PET, LEVEL_REWARDS[level]
        else:
            reward_type, reward_count = COINS, next(coin_multipliers)
        steps.append((1, reward_type, level, reward_count, f"Reach Lv.{level}", f"레벨 {level}%n달성"))
    for count, mul in zip([10, 50, 100, 200, 500, 1000, 1500, 2000, 3000, 5000],
                          [60, 120, 180, 300, 600, 900, 1200, 1800, 2400, 3600]):
        steps.append((2, COINS, count, mul, f"Merge pets%n{count} times", f"펫 합치기%n{count}번"))
    for count, mul in zip([5, 20, 50, 100, 200, 500], [60, 120, 300, 600, 900, 1200]):
        steps.append((3, COINS, count, mul, f"Sell%n{count} pets", f"펫 판매%n{count}번"))
    for count, mul in zip([5, 20, 50, 100, 200, 500], [120, 300, 600, 900, 1200, 1800]):
        steps.append((4, COINS, count, mul, f"Open {count}%ngift boxes", f"선물 상자%n{count}개 열기"))
    for kind, pet in enumerate(PLACED_PETS, start=5):
        for count, mul in PLACEMENT_STEPS:
            times = "once" if count == 1 else f"{count} times"
            steps.append((kind, COINS, count, mul, f"Place No.{pet}%n{times}", f"{pet}번 펫%n{count}번 놓기"))
    return steps


def achievement_rows(texts: dict) -> list:
    rows = []
    for i, (kind, reward_type, condition, reward_count, en, ko) in enumerate(achievement_steps()):
        title = ACHIEVEMENT_TEXT + i
        texts[title] = (en, ko)
        rows.append([kind, kind, reward_type, condition, reward_count, title])
    return rows


def main() -> None:
    texts = dict(UI_TEXTS)
    for number, (en_name, ko_name, en_text, ko_text) in PETS.items():
        offset = pet_text_offset(number)
        texts[PET_NAME_TEXT + offset] = (en_name, ko_name)
        texts[PET_DESCRIPTION_TEXT + offset] = (en_text, ko_text)

    pets = pet_rows()
    check_economy(pets)
    pet_header = [
        "index", "petName", "petName_Shop", "petText", "get_timer", "scale", "exp", "add_cash",
        "sell_cash", "pet_filename", "pet_ui_bg", "pet_ui_gage", "touch_x", "touch_y", "randombox",
    ] + [f"buy_cash_{k}" for k in range(PRICE_COUNT)]
    write_csv(DATA / "petdata.csv", pet_header, pets)
    write_csv(DATA / "leveldata.csv", ["level", "exp", "addslot"], level_rows())
    write_csv(DATA / "tile_open_number.csv", [str(k) for k in range(FIELD_COLUMNS)], field_rows())
    write_csv(DATA / "dailyMission.csv", ["index", "kind", "condition", "title", "coinmul", "iconfilename"],
              mission_rows(texts))
    write_csv(DATA / "achievement.csv", ["kind", "sortindex", "rewardtype", "condition", "rewardcount", "title"],
              achievement_rows(texts))

    for column, code in enumerate(("en", "ko")):
        rows = [[index, texts[index][column]] for index in sorted(texts)]
        write_csv(LANGUAGE / f"Language_{code}.csv", ["Index", "Text"], rows)


if __name__ == "__main__":
    main()
