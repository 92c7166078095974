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
  function shortDay(d) { return d.slice(5); }
  function groupName(g) { return g.group_name || g.group_wxid; }

  function kpis(daily) {
    var box = ZS.el('section', 'kpis');
    [['消息', sum(daily.talk)], ['日均发言人数', daily.days.length ? Math.round(sum(daily.speakers) / daily.days.length) : 0],
     ['进群', sum(daily.joins)], ['退群', sum(daily.leaves)]].forEach(function (k) {
      var d = ZS.el('div', 'kpi');
      d.appendChild(ZS.el('b', null, ZS.num(k[1])));
      d.appendChild(ZS.el('span', null, k[0]));
      box.appendChild(d);
    });
    document.getElementById('main').appendChild(box);
  }

  function messages(daily) {
    // The busiest groups get a line each; the table has every group.
    var groups = daily.groups.slice().sort(function (a, b) { return sum(b.talk) - sum(a.talk); });
    var lines = groups.slice(0, 5);
    var headers = ['日期', '全部'].concat(groups.map(groupName));
    var rows = daily.days.map(function (d, i) {
      return [d, ZS.num(daily.talk[i])].concat(groups.map(function (g) { return ZS.num(g.talk[i]); }));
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
      return [d, ZS.num(daily.joins[i]), ZS.num(daily.leaves[i]), ZS.num(daily.joins[i] - daily.leaves[i])];
    }).reverse();
    var c = ZS.card('进群与退群', null, ['日期', '进群', '退群', '净增'], rows);
    ZS.chart(c.canvas, {
      type: 'bar',
      data: { labels: daily.days.map(shortDay),
              datasets: [{ label: '进群', data: daily.joins, backgroundColor: ZS.color(2) },
                         { label: '退群', data: daily.leaves.map(function (x) { return -x; }), backgroundColor: ZS.color(3) }] },
      options: { scales: { x: { stacked: true }, y: { stacked: true, ticks: { precision: 0 } } },
                 plugins: { tooltip: { callbacks: { label: function (ctx) {
                   return ctx.dataset.label + ': ' + Math.abs(ctx.parsed.y); } } } } }
    });
  }

  function speakers(daily) {
    var rows = daily.days.map(function (d, i) { return [d, ZS.num(daily.speakers[i])]; }).reverse();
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

  // The embedding page hands the names it knows (as the friend report gets its map); the id else.
  function memberName(m) {
    var names = typeof window._g_getMembersMap === 'function' ? (window._g_getMembersMap() || {}) : {};
    return names[m.member_wxid] || m.member_wxid;
  }

  function topMembers(top) {
    var rows = top.members.map(function (m) {
      return [memberName(m), ZS.num(m.talk_number), ZS.num(m.active_day_number), ZS.num(m.group_number)];
    });
    var c = ZS.card('最活跃的成员', '按所有监控群中的消息数', ['成员', '消息', '发言天数', '群数'], rows);
    if (!top.members.length) { ZS.empty(c.box, '这段时间没有人发言'); return; }
    ZS.chart(c.canvas, { type: 'bar', data: { labels: top.members.map(memberName),
      datasets: [{ label: '消息', data: top.members.map(function (m) { return m.talk_number; }), backgroundColor: ZS.color(1) }] },
      options: ZS.barOptions(c.box, top.members.length) });
  }

  function retention(ret) {
    var cohorts = ret.cohorts.filter(function (c) { return c.size > 0; });
    var weeks = ret.weeks;
    var headers = ['进群周', '人数'];
    for (var k = 0; k < weeks; ++k) headers.push('第' + k + '周');
    var rows = cohorts.map(function (c) {
      var r = [c.week_start, ZS.num(c.size)];
      for (var k = 0; k < weeks; ++k) {
        r.push(k < c.retained.length ? '在群 ' + ZS.pct(c.retained_share[k]) + ' · 发言 ' + ZS.pct(c.spoke_share[k]) : null);
      }
      return r;
    });
    var c = ZS.card('新成员留存', '按进群周分组：此后每周仍在群中的比例（实线）与发过言的比例（虚线）；第0周为进群当周',
                    headers, rows, true);
    if (!cohorts.length) { ZS.empty(c.box, '这几周没有新成员进群'); return; }
    var labels = [];
    for (var w = 0; w < weeks; ++w) labels.push('第' + w + '周');
    var sets = [];
    cohorts.forEach(function (co, i) {
      var name = shortDay(co.week_start) + '起 (' + co.size + '人)';
      sets.push({ label: name + ' 在群', data: co.retained_share.map(function (x) { return x * 100; }),
                  borderColor: ZS.color(i), backgroundColor: ZS.color(i), borderWidth: 2, pointRadius: 2 });
      sets.push({ label: name + ' 发言', data: co.spoke_share.map(function (x) { return x * 100; }),
                  borderColor: ZS.color(i), backgroundColor: ZS.color(i), borderWidth: 1, borderDash: [4, 3], pointRadius: 2 });
    });
    ZS.chart(c.canvas, { type: 'line', data: { labels: labels, datasets: sets },
      options: { scales: { y: { min: 0, max: 100, ticks: { callback: function (v) { return v + '%'; } } } },
                 plugins: { legend: { labels: { filter: function (item) { return /在群$/.test(item.text); } } },
                            tooltip: { callbacks: { label: function (ctx) {
                              return ctx.dataset.label + ': ' + ctx.parsed.y.toFixed(1) + '%'; } } } } } });
  }

  function load(days) {
    window.reportReady = false;
    ZS.clearCharts();
    var main = document.getElementById('main');
    main.textContent = '';
    ZS.status('正在加载…');
    if (!ZS.hasChart) {
      ZS.status('图表库未能加载，请联系服务器管理员。', true);
      ZS.ready();
      return;
    }
    var end = new Date();
    var start = new Date(end.getTime() - (days - 1) * 86400000);
    function iso(d) {
      return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');
    }
    var range = { start_date: iso(start), end_date: iso(end) };
    Promise.all([api('daily', range), api('top', range), api('retention', { weeks: 8 })]).then(function (r) {
      ZS.status('');
      kpis(r[0]);
      messages(r[0]);
      topGroups(r[1]);
      topMembers(r[1]);
      joinsLeaves(r[0]);
      speakers(r[0]);
      retention(r[2]);
      ZS.ready();
    }).catch(function () {
      main.textContent = '';
      ZS.status('统计数据读取失败，请按 F5 重试。', true);
      ZS.ready();
    });
  }

  var buttons = document.querySelectorAll('#ranges button');
  buttons.forEach(function (b) {
    b.addEventListener('click', function () {
      buttons.forEach(function (x) { x.classList.toggle('on', x === b); });
      load(Number(b.getAttribute('data-days')));
    });
  });
  load(30);
})();
