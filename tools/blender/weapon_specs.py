"""What the arms and the weapon models agree on, in game terms (right, up, forward) from the grip.

The grip (where the right hand closes) is each weapon's origin; the barrel runs along +forward.
"""

KINDS = ["Pistol", "Rifle", "Shotgun", "Sniper", "Launcher", "Unarmed"]

SPECS = {
    "Pistol": {
        "hip": (0.11, -0.15, 0.4), "aim": (0.0, -0.062, 0.38),
        "support": (-0.032, -0.022, 0.004), "support_hand": "cup",
        "magwell": (0.0, -0.075, -0.008), "muzzle": (0.0, 0.043, 0.165), "ejection": (0.012, 0.05, 0.045),
        "slide": (0.0, 0.045, -0.02), "kick": 1.0, "recoil_back": 0.035, "recoil_pitch": 11.0, "fire_length": 0.28,
    },
    "Rifle": {
        "hip": (0.13, -0.17, 0.36), "aim": (0.0, -0.098, 0.3),
        "support": (0.0, -0.006, 0.27), "support_hand": "under",
        "magwell": (0.0, -0.02, 0.115), "muzzle": (0.0, 0.047, 0.60), "ejection": (0.026, 0.055, 0.075),
        "slide": (0.028, 0.055, 0.02), "kick": 0.8, "recoil_back": 0.03, "recoil_pitch": 5.0, "fire_length": 0.2,
    },
    "Shotgun": {
        "hip": (0.13, -0.17, 0.35), "aim": (0.0, -0.086, 0.29),
        "support": (0.0, -0.004, 0.30), "support_hand": "under",
        "magwell": (0.0, -0.012, 0.085), "muzzle": (0.0, 0.052, 0.63), "ejection": (0.03, 0.048, 0.065),
        "slide": (0.0, -0.004, 0.30), "kick": 1.5, "recoil_back": 0.07, "recoil_pitch": 13.0, "fire_length": 0.85,
    },
    "Sniper": {
        "hip": (0.13, -0.175, 0.33), "aim": (0.0, -0.112, 0.26),
        "support": (0.0, -0.008, 0.31), "support_hand": "under",
        "magwell": (0.0, -0.03, 0.07), "muzzle": (0.0, 0.05, 0.78), "ejection": (0.026, 0.055, 0.04),
        "slide": (0.045, 0.04, -0.015), "kick": 1.4, "recoil_back": 0.06, "recoil_pitch": 12.0, "fire_length": 0.45,
    },
    "Launcher": {
        "hip": (0.13, -0.18, 0.18), "aim": (0.06, -0.2, 0.11),
        "support": (0.0, 0.0, 0.22), "support_hand": "grip",
        "magwell": (0.0, 0.1, 0.56), "muzzle": (0.0, 0.1, 0.54), "ejection": (0.0, 0.1, -0.36),
        "slide": (0.0, 0.1, -0.36), "kick": 1.2, "recoil_back": 0.08, "recoil_pitch": 7.0, "fire_length": 0.6,
    },
    "Unarmed": {
        "hip": (0.13, -0.2, 0.3), "aim": (0.11, -0.15, 0.33),
        "support": (0.0, 0.0, 0.0), "support_hand": "free",
        "magwell": (0.0, -0.05, 0.0), "muzzle": (0.0, 0.0, 0.1), "ejection": (0.0, 0.0, 0.0),
        "slide": (0.0, 0.0, 0.0), "kick": 0.4, "recoil_back": 0.02, "recoil_pitch": 3.0, "fire_length": 0.25,
    },
}
