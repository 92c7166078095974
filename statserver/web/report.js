'use strict';
(function () {
  var params = new URLSearchParams(window.location.search);
  var wxid = params.get('wxid') || '';

  function api(what, extra) {
    var q = new URLSearchParams(extra || {});
    q.set('wxid', wxid);
    return fetch('/hand/api/' + what + '?' + q.toString(), { credentials: 'same-origin' })
      .then(function (r) { return r.json(); })
      .then(function (j) {
        if (!j || j.errcode !== 0) throw new Error((j && j.message) || 'failed');
        return j.data;
      });
  }

  function sum(a) { return a.reduce(function (s, x) { return s + x; }, 0); }
  function iso(d) {
    return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');
  }
  var today = iso(new Date());
  // Today is not over: its figures are marked wherever days are shown.
  function shortDay(d) { return d === today ? '今天*' : d.slice(5); }
  function dayText(d) { return d === today ? d + ' 今天*' : d; }
  function groupName(g) { return g.group_name || g.group_wxid; }

  // Member names the embedding client knows (it defines the function, as the friend report
  // gets its map); the id where none. Read at each load: the client may learn them later.
  var names = {};
  function readNames() {
    try {
      names = typeof window._g_getMembersMap === 'function' ? (window._g_getMembersMap() || {}) : {};
    } catch (e) {
      names = {};
    }
  }
  function memberName(id) { return names[id] || id; }
  function clock(d) { return String(d.getHours()).padStart(2, '0') + ':' + String(d.getMinutes()).padStart(2, '0'); }

  function figures(daily) {
    return { talk: sum(daily.talk),
             speakers: daily.days.length ? Math.round(sum(daily.speakers) / daily.days.length) : 0,
             joins: sum(daily.joins), leaves: sum(daily.leaves) };
  }

  // "较前7天 ▲12.5%": the change from the period of equal length before; more leaves is bad.
  function change(now, before, days, moreIsGood) {
    var label = '较前' + days + '天 ';
    if (before === 0) return { text: now === 0 ? label + '持平' : label + '前期为0', cls: '' };
    if (now === before) return { text: label + '持平', cls: '' };
    var up = now > before;
    var pct = Math.abs(now - before) / before;
    return { text: label + (up ? '▲' : '▼') + ZS.pct(pct), cls: up === moreIsGood ? 'good' : 'bad' };
  }

  function kpis(daily, previous, days) {
    var box = ZS.el('section', 'kpis');
    var now = figures(daily), before = figures(previous);
    [['消息', 'talk', true], ['日均发言人数', 'speakers', true], ['进群', 'joins', true], ['退群', 'leaves', false]]
      .forEach(function (k) {
        var d = ZS.el('div', 'kpi');
        d.appendChild(ZS.el('b', null, ZS.num(now[k[1]])));
        d.appendChild(ZS.el('span', null, k[0]));
        var c = change(now[k[1]], before[k[1]], days, k[2]);
        d.appendChild(ZS.el('span', 'change' + (c.cls ? ' ' + c.cls : ''), c.text));
        box.appendChild(d);
      });
    if (daily.days.indexOf(today) >= 0)
      box.appendChild(ZS.el('p', 'partial', '* 今天还没过完：今天的数字截至 ' + clock(new Date()) + '（按 F5 更新），与前一时段比较时也包含在内。'));
    document.getElementById('main').appendChild(box);
  }

  function messages(daily) {
    // The busiest groups get a line each; the table has every group.
    var groups = daily.groups.slice().sort(function (a, b) { return sum(b.talk) - sum(a.talk); });
    var lines = groups.slice(0, 5);
    var headers = ['日期', '全部'].concat(groups.map(groupName));
    var rows = daily.days.map(function (d, i) {
      return [dayText(d), ZS.num(daily.talk[i])].concat(groups.map(function (g) { return ZS.num(g.talk[i]); }));
    }).reverse();
    var c = ZS.card('每日消息数', '所有监控群合计，及消息最多的群', headers, rows, true);
    var sets = [{ label: '全部', data: daily.talk, borderColor: ZS.color(0), backgroundColor: ZS.color(0),
                  borderWidth: 2, pointRadius: 0, tension: 0.2 }];
    lines.forEach(function (g, i) {
      sets.push({ label: groupName(g), data: g.talk, borderColor: ZS.color(i + 1), backgroundColor: ZS.color(i + 1),
                  borderWidth: 1, pointRadius: 0, tension: 0.2 });
    });
    ZS.chart(c.canvas, { type: 'line', data: { labels: daily.days.map(shortDay), datasets: sets },
                         options: { interaction: { mode: 'index', intersect: false },
                                    scales: { y: { beginAtZero: true, ticks: { precision: 0 } } } } });
  }

  function joinsLeaves(daily) {
    var rows = daily.days.map(function (d, i) {
      return [dayText(d), ZS.num(daily.joins[i]), ZS.num(daily.leaves[i]), ZS.num(daily.joins[i] - daily.leaves[i])];
    }).reverse();
    var c = ZS.card('进群与退群', null, ['日期', '进群', '退群', '净增'], rows);
    ZS.chart(c.canvas, {
      type: 'bar',
      data: { labels: daily.days.map(shortDay),
              datasets: [{ label: '进群', data: daily.joins, backgroundColor: ZS.color(2) },
                         { label: '退群', data: daily.leaves.map(function (x) { return -x; }), backgroundColor: ZS.color(3) }] },
      // Leaves go below the line: the axis always shows 0, in whole numbers.
      options: { scales: { x: { stacked: true }, y: { stacked: true, beginAtZero: true, ticks: { precision: 0 } } },
                 plugins: { tooltip: { callbacks: { label: function (ctx) {
                   return ctx.dataset.label + ': ' + Math.abs(ctx.parsed.y); } } } } }
    });
  }

  function speakers(daily) {
    var rows = daily.days.map(function (d, i) { return [dayText(d), ZS.num(daily.speakers[i])]; }).reverse();
    var c = ZS.card('每日发言人数', '各监控群中发过言的成员（一人只计一次）', ['日期', '发言人数'], rows);
    ZS.chart(c.canvas, { type: 'bar', data: { labels: daily.days.map(shortDay),
      datasets: [{ label: '发言人数', data: daily.speakers, backgroundColor: ZS.color(4) }] },
      options: { plugins: { legend: { display: false } }, scales: { y: { beginAtZero: true, ticks: { precision: 0 } } } } });
  }

  function topGroups(top) {
    var rows = top.groups.map(function (g) {
      return [groupName(g), ZS.num(g.talk_number), ZS.num(g.talk_people_number), ZS.num(g.in_number), ZS.num(g.out_number)];
    });
    var c = ZS.card('最活跃的群', '按消息数', ['群', '消息', '发言人数', '进群', '退群'], rows);
    if (!top.groups.length) { ZS.empty(c.box, '暂无监控群'); return; }
    ZS.chart(c.canvas, { type: 'bar', data: { labels: top.groups.map(groupName),
      datasets: [{ label: '消息', data: top.groups.map(function (g) { return g.talk_number; }), backgroundColor: ZS.color(0) }] },
      options: ZS.barOptions(c.box, top.groups.length) });
  }

  function topMembers(top) {
    var rows = top.members.map(function (m) {
      return [memberName(m.member_wxid), ZS.num(m.talk_number), ZS.num(m.active_day_number), ZS.num(m.group_number)];
    });
    var c = ZS.card('最活跃的成员', '按所有监控群中的消息数', ['成员', '消息', '发言天数', '群数'], rows);
    if (!top.members.length) { ZS.empty(c.box, '这段时间没有人发言'); return; }
    ZS.chart(c.canvas, { type: 'bar', data: { labels: top.members.map(function (m) { return memberName(m.member_wxid); }),
      datasets: [{ label: '消息', data: top.members.map(function (m) { return m.talk_number; }), backgroundColor: ZS.color(1) }] },
      options: ZS.barOptions(c.box, top.members.length) });
  }

  // The usual cohort grid: a row per joining week, a column per week since joining, each cell
  // the share still in the group (shaded by it) and the share who spoke that week.
  function retention(ret) {
    var cohorts = ret.cohorts.filter(function (c) { return c.size > 0; });
    var weeks = ret.weeks;
    var c = ZS.section('新成员留存', '按进群周分组：此后每周仍在群中的比例（格子颜色越深越高），下面一行为当周发过言的比例；第0周为进群当周', true);
    if (!cohorts.length) { c.appendChild(ZS.el('div', 'empty', '这几周没有新成员进群')); return; }
    var headers = ['进群周', '人数'];
    for (var k = 0; k < weeks; ++k) headers.push('第' + k + '周');
    var rows = cohorts.map(function (co) {
      var r = [co.week_start, ZS.num(co.size)];
      for (var k = 0; k < weeks; ++k) r.push(k < co.retained.length ? '' : null);
      return r;
    });
    var t = ZS.table(headers, rows);
    t.className = 'cohort';
    var trs = t.querySelectorAll('tbody tr');
    cohorts.forEach(function (co, i) {
      var cells = trs[i].querySelectorAll('td');
      for (var k = 0; k < co.retained.length && k < weeks; ++k) {
        var td = cells[k + 2];
        var share = co.retained_share[k];
        td.textContent = ZS.pct(share);
        td.appendChild(ZS.el('small', null, '发言 ' + ZS.pct(co.spoke_share[k])));
        td.style.background = 'rgba(47, 124, 246, ' + (0.08 + 0.8 * share).toFixed(2) + ')';
        td.style.color = share > 0.55 ? '#fff' : '#234';
        td.title = co.week_start + '起进群 ' + co.size + ' 人，第' + k + '周：在群 ' + ZS.num(co.retained[k]) + ' 人';
      }
    });
    var wrap = ZS.el('div', 'tablewrap');
    wrap.appendChild(t);
    c.appendChild(wrap);
  }

  function day(text) {
    var p = text.split('-');
    return new Date(Number(p[0]), Number(p[1]) - 1, Number(p[2]));
  }
  function addDays(d, n) { return new Date(d.getFullYear(), d.getMonth(), d.getDate() + n); }
  // Days from start to end, both counted (rounded: a day with a clock change is not 24 hours).
  function span(range) { return Math.round((day(range.end) - day(range.start)) / 86400000) + 1; }
  var kMaxDays = 366; // the most the figures' endpoints answer for
  function valid(range) {
    var form = /^\d{4}-\d{2}-\d{2}$/;
    return !!range && form.test(range.start) && form.test(range.end) && range.start <= range.end && span(range) <= kMaxDays;
  }

  // The quick choices of the client's range picker, counted back from today.
  function presetRange(preset) {
    var t = day(today);
    switch (preset) {
    case 'today': return { start: today, end: today };
    case 'yesterday': return { start: iso(addDays(t, -1)), end: iso(addDays(t, -1)) };
    case 'last7': return { start: iso(addDays(t, -6)), end: today };
    case 'month': return { start: iso(new Date(t.getFullYear(), t.getMonth(), 1)), end: today };
    default: return { start: iso(addDays(t, -29)), end: today };
    }
  }

  var shown = null;
  var loads = 0; // an answer for an earlier choice that arrives late is dropped
  function load(range) {
    var ticket = ++loads;
    window.reportReady = false;
    readNames();
    ZS.clearCharts();
    var main = document.getElementById('main');
    main.textContent = '';
    if (!valid(range)) {
      ZS.status('日期范围无效：请选择不超过' + kMaxDays + '天的日期范围。', true);
      ZS.ready();
      return;
    }
    shown = range;
    document.getElementById('rangeText').textContent = range.start === range.end ? range.start : range.start + ' 至 ' + range.end;
    ZS.status('正在加载…');
    if (!ZS.hasChart) {
      ZS.status('图表库未能加载，请联系服务器管理员。', true);
      ZS.ready();
      return;
    }
    var days = span(range);
    var start = day(range.start);
    var asked = { start_date: range.start, end_date: range.end };
    // The period of equal length just before, for the change on each figure.
    var before = { start_date: iso(addDays(start, -days)), end_date: iso(addDays(start, -1)) };
    Promise.all([api('daily', asked), api('top', asked), api('retention', { weeks: 8 }), api('daily', before)]).then(function (r) {
      if (ticket !== loads) return;
      ZS.status('');
      kpis(r[0], r[3], days);
      messages(r[0]);
      topGroups(r[1]);
      topMembers(r[1]);
      joinsLeaves(r[0]);
      speakers(r[0]);
      retention(r[2]);
      ZS.ready();
    }).catch(function () {
      if (ticket !== loads) return;
      main.textContent = '';
      ZS.status('统计数据读取失败，请按 F5 重试。', true);
      ZS.ready();
    });
  }

  // The embedding client calls this when its date control changes.
  window.zsShowRange = function (start, end) { load({ start: String(start), end: String(end) }); };
  // ... and this when it knows other member names (it redefines _g_getMembersMap first).
  window.zsShowNames = function () { if (shown) load(shown); };

  if (typeof window._g_getReportRange === 'function') {
    // Embedded: the client's date control, the same for all its pages, chooses the days, and
    // the page's own bar gives way to it.
    document.getElementById('bar').hidden = true;
    var given = null;
    try {
      given = window._g_getReportRange();
    } catch (e) {
      given = null;
    }
    load(given ? { start: String(given.start_date), end: String(given.end_date) } : presetRange('last30'));
    return;
  }

  var buttons = document.querySelectorAll('#ranges button');
  var custom = document.getElementById('custom');
  var from = document.getElementById('from');
  var to = document.getElementById('to');
  from.max = to.max = today;
  function applyCustom() {
    if (!from.value || !to.value) return;
    // Days given the wrong way round are taken the right way, as the client's picker does.
    if (from.value > to.value) {
      var first = to.value;
      to.value = from.value;
      from.value = first;
    }
    load({ start: from.value, end: to.value });
  }
  from.addEventListener('change', applyCustom);
  to.addEventListener('change', applyCustom);
  buttons.forEach(function (b) {
    b.addEventListener('click', function () {
      buttons.forEach(function (x) { x.classList.toggle('on', x === b); });
      var preset = b.getAttribute('data-preset');
      custom.hidden = preset !== 'custom';
      if (preset === 'custom') {
        // The inputs start on the days shown; a change of either loads.
        from.value = shown ? shown.start : today;
        to.value = shown ? shown.end : today;
        from.focus();
        return;
      }
      load(presetRange(preset));
    });
  });
  load(presetRange('last30'));
})();
