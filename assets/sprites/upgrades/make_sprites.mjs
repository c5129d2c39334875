// Writes the upgrade sprites of this folder: the badge icons (their glyphs from the
// game-icons set, CC BY 3.0), the halo ring, the tree panels, the veil and the Shield.
// Run once after an edit:  node make_sprites.mjs PATH/TO/@iconify-json/game-icons/icons.json
import { readFileSync, writeFileSync } from "node:fs";

const icons = JSON.parse(readFileSync(process.argv[2], "utf8")).icons;
const ink = "#2b1a0c";
const cream = "#f6eed2";

function glyph(name) {
  const i = icons[name];
  if (!i) throw new Error("no icon " + name);
  return i.body.replace(/fill="currentColor"/g, "");
}

// A round badge with a glyph: outline, flat fill, one shade, one highlight.
function badge(id, size, fill, shade, name, glyphFill = cream) {
  const c = size / 2, r = size / 2 - 4, k = (size * 0.6) / 512, off = (size - 512 * k) / 2;
  const g = glyph(name);
  return `
  <defs><clipPath id="${id}c"><circle cx="${c}" cy="${c}" r="${r}"/></clipPath></defs>
  <circle cx="${c}" cy="${c}" r="${r}" fill="${fill}"/>
  <g clip-path="url(#${id}c)">
    <circle cx="${c + r * 0.28}" cy="${c + r * 0.32}" r="${r * 1.02}" fill="none" stroke="${shade}" stroke-width="${r * 0.38}"/>
    <ellipse cx="${c - r * 0.32}" cy="${c - r * 0.5}" rx="${r * 0.5}" ry="${r * 0.22}" transform="rotate(-30 ${c - r * 0.32} ${c - r * 0.5})" fill="#ffffff" opacity="0.35"/>
  </g>
  <circle cx="${c}" cy="${c}" r="${r}" fill="none" stroke="${ink}" stroke-width="4"/>
  <circle cx="${c}" cy="${c}" r="${r - 6}" fill="none" stroke="#ffffff" stroke-opacity="0.25" stroke-width="2"/>
  <g transform="translate(${off + 3} ${off + 4}) scale(${k})" fill="${ink}" opacity="0.45">${g}</g>
  <g transform="translate(${off} ${off}) scale(${k})" fill="${glyphFill}" stroke="${ink}" stroke-width="${3 / k}" stroke-linejoin="round" paint-order="stroke">${g}</g>`;
}

function sheet(file, size, frames, note) {
  const w = size * frames.length;
  const body = frames.map((f, i) => `<svg x="${i * size}" y="0" width="${size}" height="${size}">${f(i)}</svg>`).join("\n");
  writeFileSync(file, `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${size}" viewBox="0 0 ${w} ${size}">
  <!-- ${note} Written by make_sprites.mjs; glyphs from game-icons (CC BY 3.0). -->
${body}
</svg>
`);
}

// Tree colours: ABILITIES steel blue, PRODUCTION meat red.
const steel = ["#4f86a8", "#2f5874"], meat = ["#b4503e", "#7c2f25"];
const production = ["meat", "ham-shank", "tooth", "jawbone", "neck-bite", "stomach", "bowels",
  "acid", "front-teeth", "microscope", "radioactive", "brain-tentacle"];
const abilities = ["biohazard", "dorsal-scales", "muscle-up", "dna2", "heart-drop", "goo-explosion",
  "heavy-timer"];
sheet("ikonyum_sheet.svg", 96, [
  ...production.map((n, i) => () => badge("p" + i, 96, meat[0], meat[1], n)),
  ...abilities.map((n, i) => () => badge("a" + i, 96, steel[0], steel[1], n)),
], "The 19 skill-node icons: frames 0-11 PRODUCTION by slot, 12-18 ABILITIES by slot.");

sheet("zdolnosci_sheet.svg", 120, [
  () => badge("s", 120, "#2fa6c4", "#1c6f86", "energy-shield"),
  () => badge("r", 120, "#56b23e", "#357526", "regeneration"),
  () => badge("e", 120, "#e0782a", "#9c4816", "mushroom-cloud"),
  () => badge("b", 120, "#cf3a2c", "#8a2018", "sprint"),
], "Ability icons: 0 Shield, 1 Regeneration, 2 Explosion, 3 Boost.");

sheet("umguzik_sheet.svg", 76, [
  () => badge("t", 76, steel[0], steel[1], "dna1"),
  () => badge("u", 76, "#d77a8e", "#9a4458", "brain"),
], "The tree buttons: 0 ABILITIES, 1 PRODUCTION.");
sheet("menuguzik.svg", 76, [() => badge("m", 76, "#7a8a3a", "#505c22", "hamburger-menu")],
  "The menu button.");
sheet("aktywum.svg", 76, [() => badge("k", 76, "#8a36c0", "#5a1e82", "lightning-trio")],
  "The abilities button.");

// The halo ring: white (tinted by the game), twelve dashes whose length breathes over 29 frames.
sheet("postanim_sheet.svg", 520, Array.from({ length: 29 }, (_, i) => () => {
  const c = 260, r = 200, circ = 2 * Math.PI * r, t = (Math.sin((2 * Math.PI * i) / 29) + 1) / 2;
  const dash = (circ / 12) * (0.45 + 0.3 * t), gap = circ / 12 - dash;
  return `
  <circle cx="${c}" cy="${c}" r="${r}" fill="none" stroke="#ffffff" stroke-opacity="${0.18 + 0.12 * t}" stroke-width="46"/>
  <circle cx="${c}" cy="${c}" r="${r}" fill="none" stroke="${ink}" stroke-width="36" stroke-dasharray="${dash} ${gap}" stroke-linecap="round"/>
  <circle cx="${c}" cy="${c}" r="${r}" fill="none" stroke="#ffffff" stroke-width="22" stroke-dasharray="${dash} ${gap}" stroke-linecap="round"/>`;
}), "The rotating halo ring around affordable buttons and nodes, 29 frames.");

// The grey veil over a node that the brains cannot pay for.
sheet("bgrey.svg", 96, [() => `
  <defs><clipPath id="g"><circle cx="48" cy="48" r="44"/></clipPath></defs>
  <circle cx="48" cy="48" r="44" fill="#5a5a5a"/>
  <path clip-path="url(#g)" d="M0 36 L36 0 M0 60 L60 0 M8 76 L76 8 M20 88 L88 20 M40 96 L96 40 M64 96 L96 64" stroke="#3c3c3c" stroke-width="6" stroke-linecap="round"/>
  <circle cx="48" cy="48" r="44" fill="none" stroke="${ink}" stroke-width="4"/>`],
  "The veil over an unaffordable node's icon.");

// A tree panel: a riveted slab with a title plate and a vein that joins the node places.
function panel(file, h, nodes, sy, fill, shade, note) {
  const w = 657, nx = 132, y0 = 87, ys = Array.from({ length: nodes }, (_, k) => y0 + (95 + 200 * k) / sy);
  const rivets = [];
  for (let y = 70; y < h - 20; y += 120) rivets.push(`<circle cx="18" cy="${y}" r="5"/><circle cx="${w - 18}" cy="${y}" r="5"/>`);
  const blobs = ys.map((y) => `<circle cx="${nx}" cy="${y}" r="46" fill="${shade}" stroke="${ink}" stroke-width="4"/>`).join("");
  writeFileSync(file, `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">
  <!-- ${note} Written by make_sprites.mjs. Drawn at x scale 1.4; the origin is (109, 87). -->
  <rect x="4" y="4" width="${w - 8}" height="${h - 8}" rx="28" fill="${fill}" stroke="${ink}" stroke-width="6"/>
  <rect x="16" y="16" width="${w - 32}" height="${h - 32}" rx="20" fill="none" stroke="#ffffff" stroke-opacity="0.18" stroke-width="4"/>
  <rect x="${w - 60}" y="16" width="40" height="${h - 32}" rx="18" fill="${shade}" opacity="0.55"/>
  <rect x="90" y="6" width="480" height="46" rx="20" fill="${shade}" stroke="${ink}" stroke-width="4"/>
  <rect x="112" y="10" width="436" height="4" rx="2" fill="#ffffff" opacity="0.16"/>
  <path d="M${nx} 52 L${nx} ${ys[ys.length - 1] + 60}" stroke="${ink}" stroke-width="26" stroke-linecap="round"/>
  <path d="M${nx} 52 L${nx} ${ys[ys.length - 1] + 60}" stroke="#8fbf3a" stroke-width="14" stroke-linecap="round"/>
  <path d="M${nx - 3} 52 L${nx - 3} ${ys[ys.length - 1] + 60}" stroke="#d7f07a" stroke-width="4" stroke-linecap="round" opacity="0.7"/>
  ${blobs}
  <g fill="#9aa3a8" stroke="${ink}" stroke-width="3">${rivets.join("")}</g>
</svg>
`);
}
panel("drzewoum.svg", 1024, 7, 1.5, "#1f3440", "#14222b", "The ABILITIES tree panel, drawn at y scale 1.5.");
panel("drzewoprod.svg", 1811, 12, 1.4, "#3a2030", "#25141e", "The PRODUCTION tree panel, drawn at y scale 1.4.");

// The Shield: an upright energy plate with a honeycomb, drawn at alpha 0.7.
{
  const hex = [];
  for (let row = 0; row < 9; row++)
    for (let col = 0; col < 6; col++) {
      const cx = 14 + col * 18 + (row % 2) * 9, cy = 18 + row * 16;
      hex.push(`<path d="M${cx - 8} ${cy} l4 -7 h8 l4 7 l-4 7 h-8 z"/>`);
    }
  writeFileSync("tarcza.svg", `<svg xmlns="http://www.w3.org/2000/svg" width="112" height="170" viewBox="0 0 112 170">
  <!-- The Shield that circles the zombie: a cyan energy plate with a honeycomb. Written by make_sprites.mjs. -->
  <defs><clipPath id="sh"><path d="M56 6 C80 16 98 16 106 14 C108 80 96 132 56 164 C16 132 4 80 6 14 C14 16 32 16 56 6 Z"/></clipPath></defs>
  <path d="M56 6 C80 16 98 16 106 14 C108 80 96 132 56 164 C16 132 4 80 6 14 C14 16 32 16 56 6 Z" fill="#39c6e6"/>
  <g clip-path="url(#sh)">
    <path d="M56 6 C80 16 98 16 106 14 C108 80 96 132 56 164 Z" fill="#1f8fb0"/>
    <g fill="none" stroke="#c8f6ff" stroke-opacity="0.55" stroke-width="2">${hex.join("")}</g>
    <ellipse cx="36" cy="40" rx="16" ry="30" fill="#ffffff" opacity="0.45"/>
  </g>
  <path d="M56 6 C80 16 98 16 106 14 C108 80 96 132 56 164 C16 132 4 80 6 14 C14 16 32 16 56 6 Z" fill="none" stroke="#0c3a4a" stroke-width="4" stroke-linejoin="round"/>
  <path d="M56 18 C76 26 90 27 96 26 C96 80 86 120 56 148" fill="none" stroke="#e6fbff" stroke-width="3" stroke-linecap="round" opacity="0.8"/>
</svg>
`);
}
