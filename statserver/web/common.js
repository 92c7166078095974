'use strict';
// Helpers shared by the report pages. Text always goes in through textContent, never as HTML.
var ZS = (function () {
  var palette = ['#2f7cf6', '#f5a623', '#27ae60', '#e74c3c', '#8e44ad', '#16a085', '#d35400', '#7f8c8d'];

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  }

  function status(text, isError) {
    var s = document.getElementById('status');
    if (!s) {
      s = el('p', 'status');
      s.id = 'status';
      document.getElementById('main').appendChild(s);
    }
    s.textContent = text;
    s.className = isError ? 'status error' : 'status';
    s.hidden = !text;
  }

  // Tables open beside their chart when the window is wide enough and they are short; a long
  // one stays folded and opens at its full height, so no table scrolls inside the page.
  var kOpenRows = 12;

  // A card with a title and a note, no body yet.
  function section(title, note, wide) {
    var c = el('section', 'card' + (wide ? ' wide' : ''));
    c.appendChild(el('h2', null, title));
    if (note) c.appendChild(el('p', 'note', note));
    document.getElementById('main').appendChild(c);
    return c;
  }

  // A card with a title, a chart area and its numbers as a table beside (wide) or below (narrow).
  function card(title, note, headers, rows, wide) {
    var c = section(title, note, wide);
    var body = el('div', 'body');
    var chartBox = el('div', 'chart');
    var canvas = el('canvas');
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', title);
    chartBox.appendChild(canvas);
    body.appendChild(chartBox);
    var details = el('details');
    details.appendChild(el('summary', null, '数据表'));
    var wrap = el('div', 'tablewrap');
    wrap.appendChild(table(headers, rows));
    details.appendChild(wrap);
    if (rows.length <= kOpenRows && window.matchMedia && window.matchMedia('(min-width: 700px)').matches)
      details.open = true;
    // A folded table takes no column of its own: the chart has the card's width until it opens.
    body.classList.toggle('folded', !details.open);
    details.addEventListener('toggle', function () { body.classList.toggle('folded', !details.open); });
    body.appendChild(details);
    c.appendChild(body);
    return { card: c, canvas: canvas, box: chartBox };
  }

  function table(headers, rows) {
    var t = el('table');
    var head = el('tr');
    headers.forEach(function (h) { head.appendChild(el('th', null, h)); });
    var thead = el('thead');
    thead.appendChild(head);
    t.appendChild(thead);
    var tbody = el('tbody');
    rows.forEach(function (r) {
      var tr = el('tr');
      r.forEach(function (v) {
        var td = el('td', v === null ? 'na' : null, v === null ? '–' : v);
        tr.appendChild(td);
      });
      tbody.appendChild(tr);
    });
    t.appendChild(tbody);
    return t;
  }

  function empty(box, text) {
    box.textContent = '';
    box.appendChild(el('div', 'empty', text));
  }

  var charts = [];
  function chart(canvas, config) {
    config.options = config.options || {};
    config.options.animation = false;
    config.options.responsive = true;
    config.options.maintainAspectRatio = false;
    var c = new Chart(canvas, config);
    charts.push(c);
    return c;
  }
  function clearCharts() {
    charts.forEach(function (c) { c.destroy(); });
    charts = [];
  }

  // Horizontal bar charts get a row of height per bar, so that every label shows.
  function barOptions(box, count) {
    box.style.height = Math.max(120, count * 24 + 40) + 'px';
    return { indexAxis: 'y', plugins: { legend: { display: false } },
             scales: { x: { beginAtZero: true, ticks: { precision: 0 } }, y: { ticks: { autoSkip: false } } } };
  }

  function color(i) { return palette[i % palette.length]; }
  function pct(x) { return (Math.round(x * 1000) / 10).toFixed(1) + '%'; }
  function num(x) { return Number(x).toLocaleString('zh-CN'); }

  function ready() {
    // Tests and the embedding program wait for this flag; set once the drawn frame is painted.
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        window.reportReady = true;
        document.documentElement.setAttribute('data-ready', '1');
      });
    });
  }

  if (typeof Chart !== 'undefined') {
    Chart.defaults.font.family = '"Microsoft YaHei", "WenQuanYi Micro Hei", sans-serif';
    Chart.defaults.font.size = 11;
    Chart.defaults.plugins.legend.labels.boxWidth = 10;
  }

  return { el: el, status: status, section: section, card: card, table: table, empty: empty, chart: chart,
           clearCharts: clearCharts, barOptions: barOptions, color: color, pct: pct, num: num, ready: ready,
           hasChart: typeof Chart !== 'undefined' };
})();
